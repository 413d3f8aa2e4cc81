// `voxt commands PRINTER [GROUP]`: the printer-command text of the model's
// command groups, expanded under the printer's current settings as the
// graphics driver expands them for a job.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/command-groups.h"
#include "graphics/templates/templates.h"
#include "platform/base.h"
#include "demo-printer.h"
#include "tool-util.h"

namespace voxt {
namespace {

// The text line by line; control bytes other than the line feeds shown as <HH>.
void PrintText(const std::string& text) {
  // Collects one output line at a time. A line feed is shown as <0A> and then ends the line, so
  // "A\r\nB" prints as "A<0D><0A>" and "B".
  std::string line;
  auto flush = [&] {
    std::printf("  %s\n", line.c_str());
    line.clear();
  };
  // Read as unsigned so that bytes from 0x80 up pass the range test and print as they are; as
  // negative chars they would count as control bytes.
  for (unsigned char c : text) {
    // A literal '<' is escaped too, as <3C>, so every '<' in the output starts a byte code and the
    // text can be read back without doubt.
    if (c >= 0x20 && c != 0x7F && c != '<') {
      line += static_cast<char>(c);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", c);
    line += hex;
    if (c == '\n') flush();
  }
  // A last line without a line feed is still waiting here; a text that ended in one has left
  // nothing to print.
  if (!line.empty()) flush();
}

// Expands the group twice, first to measure and then to write. Each failure prints one line and
// returns, so a caller that goes through several groups carries on with the next.
void PrintGroup(DriverContext* ctx, uint32_t group) {
  const char* name = ModelCmdGroupName(group);
  const bool sent = group == kGroupJobStart || group == kGroupPageStart || group == kGroupPageEnd;
  if (!TplGroup(ctx, group)) {
    std::printf("%s: the model has no such group\n", name);
    return;
  }
  int length = 0;
  // With size 0 and no buffer the call only reports the length; a negative result means that the
  // expansion failed.
  if (TplGroupText(ctx, group, 0, nullptr, &length) < 0) {
    std::printf("%s: cannot be expanded (a setting or its model node is missing)\n", name);
    return;
  }
  std::vector<char> text(static_cast<size_t>(length) + 1);
  int written = 0;
  // The second pass must give the measured length again, otherwise the buffer may hold a cut or
  // shorter text and nothing of it is shown.
  if (TplGroupText(ctx, group, length + 1, text.data(), &written) < 0 || written != length) {
    std::printf("%s: the text changed while it was written\n", name);
    return;
  }
  std::printf("%s (%d bytes%s):\n", name, length, sent ? "" : ", never sent");
  // Built with an explicit length, so a zero byte inside the commands does not end the text but
  // prints as <00>.
  PrintText(std::string(text.data(), static_cast<size_t>(length)));
}

void Run(const std::string& printer, const std::string& group) {
  // kGroupCount stands for "no single group" here and is also what the slot lookup gives for an
  // unknown name. The name is therefore checked before the printer is opened.
  uint32_t slot = kGroupCount;
  if (!group.empty()) {
    slot = ModelCmdGroupSlot(ModelCmdGroupNumber(group.c_str()));
    if (slot == kGroupCount) Fail("commands: no group " + group + " (JobStart, PageStart, PageEnd, JobEnd, DocReset)");
  }
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "printer '" + printer + "' has no printer model");
  ContextCloser closer{ctx, h};
  if (slot != kGroupCount) {
    PrintGroup(ctx, slot);
    return;
  }
  for (uint32_t g : {kGroupJobStart, kGroupPageStart, kGroupPageEnd, kGroupJobEnd, kGroupDocReset}) PrintGroup(ctx, g);
}

void Register(CLI::App& app) {
  // Static because the options write into these strings and the callback reads them after Register
  // has returned.
  static std::string printer, group;
  auto* c = app.add_subcommand("commands", "Show the printer-command text of the model's command groups");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("GROUP", group, "JobStart, PageStart, PageEnd, JobEnd or DocReset (default: all)");
  c->callback([] { Run(printer, group); });
}

// The demo printer's page-start text.
void Demo() {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(kDemoPrinter, &h, "the demo printer has no printer model");
  ContextCloser closer{ctx, h};
  PrintGroup(ctx, kGroupPageStart);
}

CommandRegistrar reg(93, Register);
DemoRegistrar demo(93, "command templates", Demo);

}  // namespace
}  // namespace voxt
