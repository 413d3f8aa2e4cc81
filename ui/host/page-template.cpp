// The grid templates: a form of rows in two columns. A label is followed on
// its row by the field it names (and the field's spin buttons); lists, trees,
// tabs, multi-line edits, group boxes and separators take a whole row; any
// other control takes the next free cell. Every column is as wide as the
// widest caption or choice it shows, measured in the dialog font, so nothing
// is cut and no two controls overlap.
#include "ui/host/page-template.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/item-find.h"
#include "platform/gdi.h"
#include "tables/item-template.h"
#include "ui/host/control-handlers.h"
#include "ui/host/control-host.h"
#include "ui/host/ui-resources.h"

namespace {

// ---- captions

// Words of the control table's names that read as more than one word, or
// read otherwise in a caption. Any other name part is a word of its own.
struct Word {
  std::string_view name;
  std::u16string_view text;
};
constexpr Word kWords[] = {
    {"A4FIT", u"fit to A4"},
    {"ADDRESSLIST", u"address list"},
    {"APPLICATIONSORT", u"sort by application"},
    {"AUTOCOR", u"auto correction"},
    {"BACKCOVER", u"back cover"},
    {"BACKRANGE", u"back range"},
    {"BG", u"background"},
    {"BINDPOSITION", u"binding position"},
    {"BINDTRAY", u"binding tray"},
    {"BMP", u"picture"},
    {"BODYPAGE", u"body pages"},
    {"CAD", u"CAD"},
    {"CENTERING", u"centre on page"},
    {"CHAPTERLIST", u"chapter list"},
    {"CHARBLACK", u"text in black"},
    {"CHARSTAMP", u"text stamp"},
    {"CMYK", u"CMYK"},
    {"COLOR", u"colour"},
    {"COLORBALANCE", u"colour balance"},
    {"COLORBALANCEB", u"blue balance"},
    {"COLORBALANCEDOWN", u"less"},
    {"COLORBALANCEG", u"green balance"},
    {"COLORBALANCER", u"red balance"},
    {"COLORBALANCEUP", u"more"},
    {"COLORREVISION", u"colour correction"},
    {"COMMBO", u""},
    {"CROPS", u"crop marks"},
    {"CUTOPTION", u"cut option"},
    {"CUTPOSITION", u"cut position"},
    {"DEFAULT", u"restore defaults"},
    {"DEL", u"delete"},
    {"DELL", u"delete"},
    {"DELLALL", u"delete all"},
    {"DEVICEFONT", u"device fonts"},
    {"DISKLIMIT", u"disk limit"},
    {"DPRINT", u"direct print"},
    {"DTP", u"DTP"},
    {"ECOMODE", u"eco mode"},
    {"EDGECORNER", u"edge corner"},
    {"EMFSPOOL", u"spool in the background"},
    {"ENHANCEBOLD", u"enhance bold"},
    {"FACERANGE", u"front range"},
    {"FINISHSIZE", u"finished size"},
    {"FONTSTYLE", u"font style"},
    {"FREESIZE", u"custom sizes"},
    {"FUNC", u"function"},
    {"GLAYMODE", u"grey mode"},
    {"ICMMODE", u"colour matching"},
    {"ICMPROGRAM", u"colour matching program"},
    {"ICONLIST", u"presets"},
    {"ID", u"ID"},
    {"ILLEGALCOPY", u"copy guard"},
    {"IMAGE600", u"image 600 dpi"},
    {"IMAGEOVERLAY", u"image overlay"},
    {"IMAGESTAMP", u"image stamp"},
    {"INCREASEBOLD", u"increase bold"},
    {"INFO", u"information"},
    {"INIT", u"configuration"},
    {"INKSAVE", u"ink save"},
    {"JAMBACKUPOFF", u"no jam recovery"},
    {"JOBSEPARATOR", u"job separator"},
    {"LAND", u"landscape"},
    {"LCTTRAY", u"large capacity tray"},
    {"LENGTHRANGE", u"length range"},
    {"LINE168", u"168 lines"},
    {"LONGFAN", u"long fan fold"},
    {"LR", u"left and right"},
    {"MANUALTRAY", u"manual feed tray"},
    {"MARKPAPER", u"slip sheets"},
    {"MEDIATYPE", u"paper type"},
    {"MIDFILES", u"work files"},
    {"MISC", u"other"},
    {"MM", u"mm"},
    {"MOD", u"modify"},
    {"MOVEBACK", u"move back"},
    {"MOVENEXT", u"move next"},
    {"MS", u"ms"},
    {"MULTITRAY", u"bypass tray"},
    {"NOPRINT", u"do not print"},
    {"NOTIFY", u"notify"},
    {"NTRAY", u"tray"},
    {"NUP", u"pages per sheet"},
    {"OEM", u"OEM"},
    {"OPTIONRAM", u"optional memory"},
    {"ORIGINALPAGE", u"original page"},
    {"PAPERMEDIA", u"paper type"},
    {"PAPERSIZE", u"paper size"},
    {"PERFECTBIND", u"perfect binding"},
    {"POP", u"poster"},
    {"PORTLAIT", u"portrait"},
    {"POS", u"position"},
    {"PRESETHELP", u"preset help"},
    {"PRESETNAME", u"preset"},
    {"PRESETSAVE", u"save preset"},
    {"PRINDED", u"printed"},
    {"PRINTAREA", u"print area"},
    {"PRINTERSIDE", u"printer side"},
    {"PRINTERSTAMP", u"printer stamp"},
    {"PRINTMODE", u"print mode"},
    {"PRINTOUT", u"printout"},
    {"PRINTPOST", u"post-processing"},
    {"PRINTQUALITY", u"print quality"},
    {"PRINTSIZE", u"output size"},
    {"PRINTTYPE", u"print type"},
    {"PRNDATA", u"print data"},
    {"PRNPANEL", u"printer panel"},
    {"PRNSIDE", u"printer side"},
    {"RAMTYPE", u"memory"},
    {"REVERSAL", u"reverse order"},
    {"REVERSECOVER", u"reverse cover"},
    {"SEPARATIONSHEET", u"separator sheets"},
    {"SEPARATIONSHEETCYCLE", u"separator sheet cycle"},
    {"SHOWTYPE", u"view"},
    {"SKIPFEED", u"skip feed"},
    {"SMASTER", u"master"},
    {"SOURCETRAY", u"paper source"},
    {"SPRINT", u"sample print"},
    {"STR", u"text"},
    {"TB", u"top and bottom"},
    {"TELLINE", u"telephone line"},
    {"TELNO", u"telephone number"},
    {"TONERSAVE", u"toner save"},
    {"TOTALRAM", u"total memory"},
    {"TRAYC", u"tray colour"},
    {"TRAYLOCK", u"tray lock"},
    {"TRAYM", u"tray media"},
    {"TRAYN", u"tray name"},
    {"TRAYNAME", u"tray name"},
    {"TTF", u"TrueType fonts"},
    {"TTFMOD", u"font substitution"},
    {"USERCODE", u"user code"},
    {"USERID", u"user ID"},
    {"Z", u"Z-fold"},
};

// Name parts that say what kind of control it is, not what it is about.
constexpr std::string_view kKinds[] = {"STATIC", "CHOICE", "BUTTON", "GROUP", "BMP",  "EDIT",
                                       "SPIN",   "SCROLLBAR", "COMMBO", "COMBO", "STATUS"};
// Name parts whose number tells one of several apart ("TRAY2"); on any other
// part a number only keeps two names of the table apart and is not read.
constexpr std::string_view kNumbered[] = {"TRAY", "NTRAY", "TRAYNAME", "LENGTH", "WIDTH", "ROLL", "ORDER", "BORDER"};

std::u16string Ascii(std::string_view text) {
  std::u16string out;
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

std::u16string WordOf(std::string_view part) {
  for (const Word& w : kWords)
    if (w.name == part) return std::u16string(w.text);
  size_t letters = part.size();
  while (letters > 0 && part[letters - 1] >= '0' && part[letters - 1] <= '9') --letters;
  if (letters == 0) return Ascii(part);
  if (letters < part.size()) {
    const std::string_view stem = part.substr(0, letters);
    const bool numbered = std::find(std::begin(kNumbered), std::end(kNumbered), stem) != std::end(kNumbered);
    std::u16string word = WordOf(stem);
    return numbered ? word + u" " + Ascii(part.substr(letters)) : word;
  }
  std::u16string out = Ascii(part);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

bool IsKind(std::string_view part) {
  return std::find(std::begin(kKinds), std::end(kKinds), part) != std::end(kKinds);
}

std::vector<std::string_view> Parts(std::string_view name) {
  std::vector<std::string_view> parts;
  for (size_t at = 0; at <= name.size();) {
    size_t end = name.find('_', at);
    if (end == std::string_view::npos) end = name.size();
    if (end > at) parts.push_back(name.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

const ItemTemplate* TemplateOf(uint32_t item) {
  for (int i = 0; i < kItemTemplateTable.count; ++i)
    if (kItemTemplateTable.rows[i].item == item) return &kItemTemplateTable.rows[i];
  return nullptr;
}

// The setting a control binds: the context's binding, else its symbol's.
uint32_t ItemOf(const ControlRecord& control) {
  if (control.item) return static_cast<uint32_t>(control.item->item);
  const SymbolEntry* e = ItemFindSymbolByNumber(control.symbol);
  return e ? e->item : 0;
}

std::u16string SymbolCaption(const ControlRecord& control) {
  const SymbolEntry* symbol = ItemFindSymbolByNumber(control.symbol);
  return symbol && symbol->name ? DlgSymbolWords(symbol->name) : std::u16string();
}

// The option's text: its string, else the words of its option name.
std::u16string OptionText(uint32_t item, uint16_t option, const GridTexts& texts) {
  std::u16string text = texts.Text(option);
  if (!text.empty()) return text;
  const OptionNameEntry* e = ItemFindOptionName(item, option);
  if (!e || !e->name) return {};
  // An option name ends in what it chooses ("BF_ORIENTATION_PORTRAIT").
  const std::vector<std::string_view> parts = Parts(e->name);
  return parts.empty() ? std::u16string() : WordOf(parts.back());
}

// ---- classes and what a control shows

struct ClassOfType {
  const char16_t* className;
  DWORD style;
};

// The window class and style a control type is shown with: the stand-alone
// host's for the types it shows (a group as a group box), else a static text.
ClassOfType ClassFor(const ControlRecord& control) {
  if (control.type == 4) return {WC_BUTTONW, BS_GROUPBOX};
  const WCHAR* className = nullptr;
  DWORD style = 0;
  if (UiHostControlClass(&control, &className, &style)) {
    const bool tab = className == std::u16string_view(WC_BUTTONW) || className == std::u16string_view(WC_EDITW) ||
                     className == std::u16string_view(WC_COMBOBOXW) || className == std::u16string_view(WC_LISTBOXW);
    return {className, static_cast<DWORD>(style | (tab ? WS_TABSTOP : 0u))};
  }
  return {WC_STATICW, SS_LEFT};
}

enum class Shape { kCell, kLabel, kField, kSpin, kWide, kLine, kPicture };

bool IsSeparator(const ControlRecord& control) {
  const SymbolEntry* symbol = ItemFindSymbolByNumber(control.symbol);
  if (control.type != 1 || !symbol || !symbol->name) return false;
  const std::string_view name = symbol->name;
  return name.find("_BORDER") != std::string_view::npos || name.find("SEPARATE_LINE") != std::string_view::npos;
}

Shape ShapeOf(const ControlRecord& control) {
  switch (control.type) {
    case 23: case 81: return Shape::kSpin;
    case 43: case 48: case 61: case 63: case 82: case 84: case 85: return Shape::kField;
    case 4: case 42: case 47: case 49: case 50: case 62: case 104: case 105: return Shape::kWide;
    case 2: case 3: return Shape::kPicture;
    case 1: return IsSeparator(control) ? Shape::kLine : ItemOf(control) ? Shape::kCell : Shape::kLabel;
    default: return Shape::kCell;
  }
}

int HeightOf(const ControlRecord& control, Shape shape) {
  if (shape == Shape::kLine) return 2;
  if (shape == Shape::kPicture) return kGridPictureHeight;
  if (control.type == 4) return kGridCellHeight;
  return shape == Shape::kWide ? kGridTallHeight : kGridCellHeight;
}

// The texts a list or a value static may show: its options' texts (the
// context's model node when there is one, else the catalogue's list).
std::vector<std::u16string> ChoiceTexts(const ControlRecord& control, const GridTexts& texts) {
  std::vector<std::u16string> out;
  const uint32_t item = ItemOf(control);
  if (texts.ctx && control.node) {
    CtlForEachOption(texts.ctx, control.node, [&](const CtlOption& o) {
      out.push_back(OptionText(item, o.id, texts));
      return true;
    });
    return out;
  }
  const ItemTemplate* t = item ? TemplateOf(item) : nullptr;
  for (int i = 0; t && t->options && i < t->optionCount && t->options[i].option != kOptionEnd; ++i)
    if (t->options[i].option != kOptionNone) out.push_back(OptionText(item, t->options[i].option, texts));
  return out;
}

int WidestText(const std::vector<std::u16string>& texts) {
  int widest = 0;
  for (const std::u16string& t : texts) widest = std::max<int>(widest, DlgMeasureText(t).cx);
  return widest;
}

// The width a control needs to show its caption or its widest choice whole.
int NeedOf(const ControlRecord& control, const std::u16string& caption, const GridTexts& texts) {
  const int text = caption.empty() ? 0 : static_cast<int>(DlgMeasureText(caption).cx);
  switch (control.type) {
    case 22: case 41: return text + 17 + 6;  // the box or circle, then the caption
    case 4: return text + 24;
    case 21: case 24: return text + 24;
    case 23: case 81: return 16;
    case 43: case 48: return WidestText(ChoiceTexts(control, texts)) + 32;  // and the drop arrow
    case 1: return std::max(text, WidestText(ChoiceTexts(control, texts))) + 4;
    default: return text + 4;
  }
}

struct Cell {
  int control;      // index in the dialog's rows
  int column;       // 0 or 1; a wide cell spans both
  int row;
  int need;         // width needed
  int height;
  bool wide;
  int spin = -1;    // a spin attached to the field's right
};

}  // namespace

std::u16string GridTexts::Text(uint32_t id) const {
  if (id == 0 || id > 0xFFFF) return {};
  if (ctx) {
    WCHAR buffer[256] = {};
    UiResLoadString(ctx, id, buffer, static_cast<uint32_t>(std::size(buffer)), 0);
    return buffer;
  }
  if (strings) {
    const auto found = strings->find(id);
    if (found != strings->end()) return found->second;
  }
  return {};
}

std::u16string DlgSymbolWords(std::string_view name) {
  for (std::string_view prefix : {"QPD_", "IDD_", "IDC_"})
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  std::vector<std::string_view> parts = Parts(name);
  // The first part names the dialog the control belongs to; what follows the
  // kind part names what the control is about.
  if (parts.size() > 1) parts.erase(parts.begin());
  if (parts.size() > 1 && parts.front() == "DIALOG") parts.erase(parts.begin());
  // A kind alone ("..._STATIC") says nothing to read.
  if (parts.size() == 1 && IsKind(parts.front())) return {};
  for (size_t i = 0; i < parts.size(); ++i)
    if (IsKind(parts[i]) && i + 1 < parts.size()) {
      parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
      break;
    }
  std::u16string out;
  for (std::string_view part : parts) {
    const std::u16string word = WordOf(part);
    if (word.empty()) continue;
    if (!out.empty()) out += u' ';
    out += word;
  }
  if (!out.empty() && out[0] >= u'a' && out[0] <= u'z') out[0] = static_cast<char16_t>(out[0] - u'a' + u'A');
  return out;
}

std::u16string DlgControlCaption(const ControlRecord& control, const GridTexts& texts) {
  if (control.type == 21 || control.type == 24) {
    if (control.controlId == IDOK) return u"OK";
    if (control.controlId == IDCANCEL) return u"Cancel";
    if (control.controlId == 9) return u"Help";
  }
  switch (ShapeOf(control)) {
    case Shape::kField:
    case Shape::kSpin:
    case Shape::kPicture:
    case Shape::kLine:
      return {};
    case Shape::kWide:
      return control.type == 4 ? SymbolCaption(control) : std::u16string();
    case Shape::kLabel:
      return SymbolCaption(control);
    case Shape::kCell:
      break;
  }
  if (control.type == 41) {
    const uint32_t item = ItemOf(control);
    std::u16string text = OptionText(item, control.controlId, texts);
    if (!text.empty()) return text;
  }
  return SymbolCaption(control);
}

SIZE DlgMeasureText(std::u16string_view text) {
  SIZE size{};
  if (text.empty()) return size;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return size;
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  return size;
}

bool DlgMakeGridTemplate(const DialogRecord* dialog, DWORD style, VxDialogTemplate* out, const GridTexts& texts) {
  if (!out) return false;
  *out = VxDialogTemplate{};
  if (!dialog) return false;
  try {
    VxDialogTemplate t;
    t.caption = dialog->name ? DlgSymbolWords(dialog->name) : std::u16string();
    t.style = style;
    const int count = dialog->controls ? dialog->controlCount : 0;
    std::vector<std::u16string> captions(static_cast<size_t>(std::max(count, 0)));
    std::vector<Cell> cells;
    // Rows: place each control, a label with the field after it, a field with
    // the spin after it.
    int row = 0, column = 0;
    auto newRow = [&] {
      if (column != 0) ++row;
      column = 0;
    };
    for (int i = 0; i < count; ++i) {
      const ControlRecord& c = dialog->controls[i];
      captions[static_cast<size_t>(i)] = DlgControlCaption(c, texts);
      const Shape shape = ShapeOf(c);
      Cell cell{i, column, row, NeedOf(c, captions[static_cast<size_t>(i)], texts), HeightOf(c, shape), false};
      if (shape == Shape::kWide || shape == Shape::kLine) {
        newRow();
        cell.column = 0, cell.row = row, cell.wide = true;
        cells.push_back(cell);
        ++row;
        continue;
      }
      const bool labelled = shape == Shape::kLabel && i + 1 < count && ShapeOf(dialog->controls[i + 1]) == Shape::kField;
      if (labelled) {
        newRow();
        cell.column = 0, cell.row = row;
        cells.push_back(cell);
        column = 1;
        continue;  // its field follows in the second column
      }
      if (shape == Shape::kSpin && !cells.empty() && ShapeOf(dialog->controls[cells.back().control]) == Shape::kField &&
          cells.back().spin < 0 && !cells.back().wide) {
        cells.back().spin = i;
        cells.back().need += NeedOf(c, {}, texts) + 2;
        continue;
      }
      cell.column = column, cell.row = row;
      cells.push_back(cell);
      if (++column == 2) newRow();
    }
    // Column widths: the widest need of each column; a wide cell needs both
    // columns and the margin between them.
    int width[2] = {kGridCellWidth, kGridCellWidth};
    for (const Cell& cell : cells)
      if (!cell.wide) width[cell.column] = std::max(width[cell.column], cell.need);
    for (const Cell& cell : cells)
      if (cell.wide) width[1] = std::max(width[1], cell.need - width[0] - kGridMargin);
    std::vector<int> rowTop(static_cast<size_t>(row + 2), 0), rowHeight(static_cast<size_t>(row + 2), 0);
    for (const Cell& cell : cells)
      rowHeight[static_cast<size_t>(cell.row)] = std::max(rowHeight[static_cast<size_t>(cell.row)], cell.height);
    int y = kGridMargin;
    for (size_t r = 0; r < rowTop.size(); ++r) {
      rowTop[r] = y;
      if (rowHeight[r]) y += rowHeight[r] + kGridMargin / 2;
    }
    t.controls.resize(static_cast<size_t>(count));
    for (const Cell& cell : cells) {
      const ControlRecord& c = dialog->controls[cell.control];
      const ClassOfType k = ClassFor(c);
      const int x = kGridMargin + cell.column * (width[0] + kGridMargin);
      const int cellWidth = cell.wide ? width[0] + kGridMargin + width[1] : width[cell.column];
      const int spinWidth = cell.spin >= 0 ? NeedOf(dialog->controls[cell.spin], {}, texts) : 0;
      VxControlTemplate& control = t.controls[static_cast<size_t>(cell.control)];
      control.className = k.className;
      control.text = captions[static_cast<size_t>(cell.control)];
      control.style = WS_CHILD | WS_VISIBLE | (ShapeOf(c) == Shape::kLine ? SS_ETCHEDHORZ : k.style);
      control.x = x;
      control.y = rowTop[static_cast<size_t>(cell.row)];
      control.cx = cellWidth - (spinWidth ? spinWidth + 2 : 0);
      control.cy = cell.height;
      control.id = c.controlId;
      if (cell.spin >= 0) {
        const ControlRecord& s = dialog->controls[cell.spin];
        const ClassOfType ks = ClassFor(s);
        VxControlTemplate& spin = t.controls[static_cast<size_t>(cell.spin)];
        spin.className = ks.className;
        spin.style = WS_CHILD | WS_VISIBLE | ks.style;
        spin.x = x + control.cx + 2;
        spin.y = control.y;
        spin.cx = spinWidth;
        spin.cy = cell.height;
        spin.id = s.controlId;
      }
    }
    t.cx = kGridMargin + width[0] + kGridMargin + width[1] + kGridMargin;
    t.cy = y + kGridMargin / 2;
    *out = std::move(t);
    return true;
  } catch (...) {
    *out = VxDialogTemplate{};
    return false;
  }
}
