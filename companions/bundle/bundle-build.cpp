// voxt-bundle SOURCE... OUTPUT: builds a language resource bundle from its
// sources, read in order as one (the dialog templates of the driver's dialogs
// come from a second, generated source).
//
// A source is UTF-8 text in sections; lines starting with '#' and blank lines
// are skipped. "[strings]": each line is a string number (1 to 65535), blanks,
// then the text up to the end of the line. In the text "\n" is a line break,
// "\t" a tab, "\s" a space (for leading or trailing blanks) and "\\" a
// backslash. "[dialogs]": dialog templates (platform/window.h), each a line
//   dialog ID STYLE EXSTYLE X Y WIDTH HEIGHT caption
// followed by its controls, in tab order,
//   control ID CLASS STYLE EXSTYLE X Y WIDTH HEIGHT text
// where styles are numbers (0x... for hexadecimal), places are pixels and the
// caption and text run to the end of the line with the escapes above.
// "[pictures]": generated bitmaps, each a line
//   ID WIDTH HEIGHT KIND
// with KIND one of picture-draw.h. "[cursors]": generated cursors, each a line
//   ID HOTX HOTY KIND
// with KIND "hand" or "grab". "[menus]": menu templates (platform/sheet.h),
// each a line
//   menu ID
// followed by its items in order,
//   popup DEPTH FLAGS text      item DEPTH ID FLAGS text      separator DEPTH
// where DEPTH 0 is the menu's own items and the items one deeper after a popup
// are its submenu, FLAGS a number (MF_GRAYED 1, MF_CHECKED 8 ...), and the
// text runs to the end of the line with the escapes above. An unknown section
// is an error, so nothing is dropped unseen.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture-draw.h"
#include "platform/base.h"
#include "platform/resources.h"
#include "platform/sheet.h"
#include "platform/window.h"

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

// A number of a source line (0x... for hexadecimal) up to `max`.
uint32_t Number(const std::string& s, uint32_t max, size_t line) {
  size_t used = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(s, &used, 0);
  } catch (...) {
    used = 0;
  }
  if (s.empty() || used != s.size() || v > max || s[0] == '-')
    Fail(line, "\"" + s + "\" is not a number up to " + std::to_string(max));
  return static_cast<uint32_t>(v);
}

struct Dialog {
  uint32_t id;
  VxDialogTemplate tmpl;
};

// One line of the [dialogs] section: a dialog, or a control of the last one.
void DialogLine(const std::string& text, size_t line, std::vector<Dialog>* dialogs) {
  std::istringstream in(text);
  std::string kind, id, cls, style, exStyle;
  int x = 0, y = 0, cx = 0, cy = 0;
  in >> kind >> id;
  bool control = kind == "control";
  if (!control && kind != "dialog") Fail(line, "a dialog line opens with \"dialog\" or \"control\"");
  if (control) in >> cls;
  in >> style >> exStyle >> x >> y >> cx >> cy;
  if (!in) Fail(line, "expected " + kind + (control ? " ID CLASS" : " ID") + " STYLE EXSTYLE X Y WIDTH HEIGHT");
  auto number = [line](const std::string& text, uint32_t max) { return Number(text, max, line); };
  std::string rest;
  std::getline(in, rest);
  size_t from = rest.find_first_not_of(" \t");
  std::u16string words = VxUtf8ToWide(Unescape(from == std::string::npos ? "" : rest.substr(from), line));
  if (!control) {
    Dialog d{number(id, 0xFFFF), {}};
    if (d.id == 0) Fail(line, "a dialog number from 1 to 65535 is needed");
    for (const Dialog& other : *dialogs)
      if (other.id == d.id) Fail(line, "dialog " + id + " twice");
    d.tmpl = VxDialogTemplate{words, number(style, 0xFFFFFFFF), number(exStyle, 0xFFFFFFFF), x, y, cx, cy, {}};
    dialogs->push_back(std::move(d));
    return;
  }
  if (dialogs->empty()) Fail(line, "a control before the first dialog");
  VxControlTemplate c{VxUtf8ToWide(cls), words, number(style, 0xFFFFFFFF), number(exStyle, 0xFFFFFFFF), x, y, cx, cy,
                      number(id, 0xFFFF)};
  dialogs->back().tmpl.controls.push_back(std::move(c));
}

struct Menu {
  uint32_t id;
  std::vector<VxMenuTemplateItem> items;
};

// One line of the [menus] section: a menu, or an item of the last one.
void MenuLine(const std::string& text, size_t line, std::vector<Menu>* menus) {
  std::istringstream in(text);
  std::string kind, depth, id, flags;
  in >> kind;
  if (kind == "menu") {
    in >> id;
    std::string more;
    if (!in || (in >> more)) Fail(line, "expected menu ID");
    const uint32_t n = Number(id, 0xFFFF, line);
    if (n == 0) Fail(line, "a menu number from 1 to 65535 is needed");
    for (const Menu& other : *menus)
      if (other.id == n) Fail(line, "menu " + id + " twice");
    menus->push_back({n, {}});
    return;
  }
  if (kind != "popup" && kind != "item" && kind != "separator")
    Fail(line, "a menu line opens with \"menu\", \"popup\", \"item\" or \"separator\"");
  if (menus->empty()) Fail(line, "an item before the first menu");
  in >> depth;
  if (kind == "item") in >> id;
  if (kind != "separator") in >> flags;
  if (!in) Fail(line, kind == "item" ? "expected item DEPTH ID FLAGS text" : kind == "popup" ? "expected popup DEPTH FLAGS text"
                                                                          : "expected separator DEPTH");
  VxMenuTemplateItem item;
  item.depth = Number(depth, kMenuMaxDepth - 1, line);
  item.id = kind == "item" ? Number(id, 0xFFFF, line) : 0;
  item.flags = kind == "separator" ? MF_SEPARATOR : Number(flags, 0xFFFF, line) | (kind == "popup" ? MF_POPUP : 0);
  std::string rest;
  std::getline(in, rest);
  const size_t from = rest.find_first_not_of(" \t");
  item.text = VxUtf8ToWide(Unescape(from == std::string::npos ? "" : rest.substr(from), line));
  std::vector<VxMenuTemplateItem> items = menus->back().items;
  items.push_back(item);
  std::vector<BYTE> probe;
  if (!VxMenuTemplateEncode(items, &probe))
    Fail(line, "the item breaks the menu's layout (depth, flags or number of items)");
  menus->back().items = std::move(items);
}

// A line "ID A B KIND" of the [pictures] or [cursors] section: a generated
// bitmap (A and B its width and height) or cursor (A and B its hot spot).
void GeneratedLine(const std::string& text, size_t line, bool cursor, std::vector<VxBundleItem>* items) {
  std::istringstream in(text);
  long id = 0;
  int a = 0, b = 0;
  std::string kind, more;
  in >> id >> a >> b >> kind;
  if (!in || (in >> more) || id < 1 || id > 0xFFFF)
    Fail(line, cursor ? "expected ID HOTX HOTY KIND" : "expected ID WIDTH HEIGHT KIND");
  std::vector<BYTE> bytes;
  if (cursor ? !DrawCursor(a, b, kind, &bytes) : !DrawPicture(static_cast<uint32_t>(id), a, b, kind, &bytes))
    Fail(line, std::string(cursor ? "no cursor" : "no picture") + " of kind \"" + kind +
                   (cursor ? "\" with that hot spot" : "\" and that size"));
  items->push_back({cursor ? kResCursor : kResBitmap, static_cast<uint32_t>(id), std::move(bytes)});
}

// One source's resources, added to those of the sources before it.
void Parse(std::istream& in, std::vector<VxBundleItem>* out, std::vector<Dialog>* dialogList,
           std::vector<Menu>* menus) {
  std::vector<VxBundleItem>& items = *out;
  std::vector<Dialog>& dialogs = *dialogList;
  std::string section, text;
  size_t line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') continue;
    if (text[start] == '[') {
      section = text.substr(start);
      if (section != "[strings]" && section != "[dialogs]" && section != "[pictures]" && section != "[cursors]" &&
          section != "[menus]")
        Fail(line, "unknown section " + section);
      continue;
    }
    if (section.empty()) Fail(line, "a resource before the first section");
    if (section == "[dialogs]") {
      DialogLine(text.substr(start), line, &dialogs);
      continue;
    }
    if (section == "[menus]") {
      MenuLine(text.substr(start), line, menus);
      continue;
    }
    if (section == "[pictures]" || section == "[cursors]") {
      GeneratedLine(text.substr(start), line, section == "[cursors]", &items);
      continue;
    }
    size_t end = text.find_first_not_of("0123456789", start);
    std::string digits = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (digits.empty() || digits.size() > 5 || std::stoul(digits) == 0 || std::stoul(digits) > 0xFFFF)
      Fail(line, "a string number from 1 to 65535 must open the line");
    if (end != std::string::npos && text[end] != ' ' && text[end] != '\t') Fail(line, "blanks must follow the number");
    size_t from = end == std::string::npos ? text.size() : text.find_first_not_of(" \t", end);
    std::string body = from == std::string::npos ? "" : text.substr(from);
    items.push_back({kResString, static_cast<uint32_t>(std::stoul(digits)), Utf16(Unescape(body, line), line)});
  }
}

std::vector<VxBundleItem> Templates(const std::vector<Dialog>& dialogs, const std::vector<Menu>& menus,
                                    std::vector<VxBundleItem> items) {
  for (const Dialog& d : dialogs) {
    std::vector<BYTE> bytes;
    if (!VxDialogTemplateEncode(d.tmpl, &bytes))
      throw Failure{"dialog " + std::to_string(d.id) + ": a place or text does not fit its field"};
    items.push_back({kResDialog, d.id, std::move(bytes)});
  }
  for (const Menu& m : menus) {
    std::vector<BYTE> bytes;
    if (!VxMenuTemplateEncode(m.items, &bytes)) throw Failure{"menu " + std::to_string(m.id) + ": a text is too long"};
    items.push_back({kResMenu, m.id, std::move(bytes)});
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: voxt-bundle SOURCE... OUTPUT\n");
    return 2;
  }
  const char* source = argv[1];
  const char* output = argv[argc - 1];
  try {
    std::vector<VxBundleItem> items;
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    for (int i = 1; i < argc - 1; ++i) {
      source = argv[i];
      std::ifstream in(source, std::ios::binary);
      if (!in) throw Failure{"cannot read the source"};
      Parse(in, &items, &dialogs, &menus);
    }
    source = output;
    std::vector<BYTE> bundle;
    std::string error;
    if (!VxBundleBuild(Templates(dialogs, menus, std::move(items)), &bundle, &error) ||
        !VxBundleCheck(bundle.data(), bundle.size()))
      throw Failure{error.empty() ? "the bundle does not check" : error};
    std::string tmp = std::string(output) + ".new";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bundle.data()), static_cast<std::streamsize>(bundle.size()));
    out.close();
    if (!out || std::rename(tmp.c_str(), output) != 0) throw Failure{std::string("cannot write ") + output};
  } catch (const Failure& f) {
    std::fprintf(stderr, "voxt-bundle: %s: %s\n", source, f.message.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxt-bundle: %s: %s\n", source, e.what());
    return 1;
  }
  return 0;
}
