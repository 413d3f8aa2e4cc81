// voxt-bundle SOURCE OUTPUT: builds a language resource bundle from its source.
//
// The source is UTF-8 text in sections; lines starting with '#' and blank lines
// are skipped. The only section so far is "[strings]": each line is a string
// number (1 to 65535), blanks, then the text up to the end of the line. In the
// text "\n" is a line break, "\t" a tab, "\s" a space (for leading or trailing
// blanks) and "\\" a backslash. Later sections (dialog templates, pictures)
// get their own names; an unknown section is an error, so nothing is dropped
// unseen.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base.h"
#include "platform/resources.h"

namespace {

struct Failure {
  std::string message;
};

[[noreturn]] void Fail(size_t line, const std::string& what) {
  throw Failure{"line " + std::to_string(line) + ": " + what};
}

std::string Unescape(const std::string& text, size_t line) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) Fail(line, "a backslash ends the line");
    switch (text[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      default: Fail(line, std::string("unknown escape \\") + text[i]);
    }
  }
  return out;
}

std::vector<BYTE> Utf16(const std::string& utf8, size_t line) {
  std::u16string w = VxUtf8ToWide(utf8);
  if (VxWideToUtf8(w) != utf8) Fail(line, "the text is not valid UTF-8");
  std::vector<BYTE> bytes(w.size() * 2);
  for (size_t i = 0; i < w.size(); ++i) {
    bytes[2 * i] = static_cast<BYTE>(w[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(w[i] >> 8);
  }
  return bytes;
}

std::vector<VxBundleItem> Parse(std::istream& in) {
  std::vector<VxBundleItem> items;
  std::string section, text;
  size_t line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') continue;
    if (text[start] == '[') {
      section = text.substr(start);
      if (section != "[strings]") Fail(line, "unknown section " + section);
      continue;
    }
    if (section.empty()) Fail(line, "a resource before the first section");
    size_t end = text.find_first_not_of("0123456789", start);
    std::string digits = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (digits.empty() || digits.size() > 5 || std::stoul(digits) == 0 || std::stoul(digits) > 0xFFFF)
      Fail(line, "a string number from 1 to 65535 must open the line");
    if (end != std::string::npos && text[end] != ' ' && text[end] != '\t') Fail(line, "blanks must follow the number");
    size_t from = end == std::string::npos ? text.size() : text.find_first_not_of(" \t", end);
    std::string body = from == std::string::npos ? "" : text.substr(from);
    items.push_back({kResString, static_cast<uint32_t>(std::stoul(digits)), Utf16(Unescape(body, line), line)});
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: voxt-bundle SOURCE OUTPUT\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw Failure{"cannot read the source"};
    std::vector<BYTE> bundle;
    std::string error;
    if (!VxBundleBuild(Parse(in), &bundle, &error) || !VxBundleCheck(bundle.data(), bundle.size()))
      throw Failure{error.empty() ? "the bundle does not check" : error};
    std::string tmp = std::string(argv[2]) + ".new";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bundle.data()), static_cast<std::streamsize>(bundle.size()));
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[2]) != 0) throw Failure{std::string("cannot write ") + argv[2]};
  } catch (const Failure& f) {
    std::fprintf(stderr, "voxt-bundle: %s: %s\n", argv[1], f.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxt-bundle: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
