// A fresh root folder for each test: every file and store the test touches lives
// in a temporary folder that is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace voxt::test {

// Makes a temporary root, points $VOXT_ROOT and the platform at it, and removes it
// (and restores the previous root) on destruction.
class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + rel
  std::string file(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
  std::string previousEnv_;
  bool hadEnv_ = false;
};

// Test fixture base with a TempRoot.
class RootTest : public ::testing::Test {
 protected:
  TempRoot root;
};

// Reads / writes a whole file as bytes (for checking what the platform wrote).
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace voxt::test
