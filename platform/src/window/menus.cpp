// Menus from bundles and their items' states: the menu template, LoadMenuW,
// GetSubMenu and EnableMenuItem. The menus themselves live with the popup
// menus of message-box.cpp (the sheet model's table).
#include <cstring>

#include "platform/resources.h"
#include "sheet-internal.h"
#include "template-bytes.h"
#include "window-internal.h"

namespace vxwin {
namespace {

constexpr char kMagic[4] = {'V', 'X', 'M', 'N'};
constexpr uint16_t kVersion = 1;
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED;

// The rules of the header's layout for one item after `before` (null for the
// first).
bool ItemFits(const VxMenuTemplateItem& item, const VxMenuTemplateItem* before) {
  // A flag outside kItemFlags refuses the item, and the depth limit also bounds how far Build
  // recurses.
  if ((item.flags & ~kItemFlags) || item.depth >= kMenuMaxDepth) return false;
  // A popup must come without an identifier, because Build later stores the submenu's number in
  // that same field.
  if ((item.flags & MF_POPUP) && (item.id || (item.flags & MF_SEPARATOR))) return false;
  if (!before) return item.depth == 0;
  // Depth may grow by one step at a time, and only right after a popup. Depths 0, 1, 0 pass if the
  // first item is a popup; 0, 2 fail here, and 0, 1 after a plain item fail on the next line.
  if (item.depth > before->depth + 1) return false;
  return item.depth <= before->depth || (before->flags & MF_POPUP);
}

bool ItemsFit(const std::vector<VxMenuTemplateItem>& items) {
  if (items.size() > kMenuMaxItems) return false;
  for (size_t i = 0; i < items.size(); ++i)
    if (!ItemFits(items[i], i ? &items[i - 1] : nullptr)) return false;
  return true;
}

using MenuTable = std::map<uintptr_t, std::vector<VxMenuItem>>;

// Makes the menu of the items from `at` on whose depth is `depth`, each popup
// with the deeper items after it; `at` ends past the last item taken.
uintptr_t Build(MenuTable& menus, const std::vector<VxMenuTemplateItem>& items, size_t& at, UINT depth) {
  // Callers hold the lock, since the counter is shared with CreatePopupMenu. The parent takes its
  // number before its submenus take theirs.
  const uintptr_t menu = S().nextMenu++;
  std::vector<VxMenuItem> own;
  // The first item of another depth ends this menu and is left for the caller. With depths 0, 1,
  // 1, 0 the inner call takes the two middle items, then the outer loop goes on with the last one.
  while (at < items.size() && items[at].depth == depth) {
    const VxMenuTemplateItem& t = items[at++];
    VxMenuItem item{t.flags, t.id, t.text};
    // A popup with no deeper items after it still gets a menu of its own, an empty one.
    if (t.flags & MF_POPUP) item.id = Build(menus, items, at, depth + 1);
    own.push_back(std::move(item));
  }
  menus[menu] = std::move(own);
  return menu;
}

// The item of a menu by position, or by identifier with its submenus searched.
VxMenuItem* FindItem(MenuTable& menus, uintptr_t menu, UINT item, bool byPosition, int depth) {
  auto it = menus.find(menu);
  // The depth limit ends the search even where AppendMenuW has linked menus in a ring.
  if (it == menus.end() || depth > static_cast<int>(kMenuMaxDepth)) return nullptr;
  std::vector<VxMenuItem>& items = it->second;
  if (byPosition) return item < items.size() ? &items[item] : nullptr;
  for (VxMenuItem& x : items) {
    // A popup's id is a menu number, so it must not be compared with a command identifier. The
    // search goes depth first, and the first match wins.
    if (!(x.flags & MF_POPUP) && x.id == item) return &x;
    if (x.flags & MF_POPUP)
      if (VxMenuItem* found = FindItem(menus, x.id, item, false, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace
}  // namespace vxwin

using namespace vxwin;

bool VxMenuTemplateDecode(const BYTE* data, size_t size, std::vector<VxMenuTemplateItem>* out) {
  if (!out) return false;
  out->clear();
  if (!data) return false;
  try {
    Reader r{data, size};
    uint16_t count = 0;
    if (!r.Head(kMagic, kVersion, kMenuMaxItems, &count)) return false;
    std::vector<VxMenuTemplateItem> items;
    // The loop ends at the first failed read; the half-read item goes no further, because r.ok is
    // tested again below.
    for (uint16_t i = 0; i < count && r.ok; ++i) {
      VxMenuTemplateItem item;
      item.flags = r.U16();
      item.depth = r.U16();
      item.id = r.U32();
      item.text = r.Str();
      items.push_back(std::move(item));
    }
    if (!r.ok || r.left != 0 || !ItemsFit(items)) return false;  // nothing may follow the last item
    *out = std::move(items);
    return true;
  } catch (...) {
    out->clear();
    return false;
  }
}

bool VxMenuTemplateEncode(const std::vector<VxMenuTemplateItem>& items, std::vector<BYTE>* out) {
  if (!out) return false;
  out->clear();
  try {
    // Encoding applies the same item rules as decoding, before a byte is written.
    if (!ItemsFit(items)) return false;
    PutHead(out, kMagic, kVersion, items.size());
    for (const VxMenuTemplateItem& item : items) {
      Put16(out, item.flags);
      Put16(out, item.depth);
      Put32(out, item.id);
      if (!PutStr(out, item.text)) return out->clear(), false;
    }
    return true;
  } catch (...) {
    out->clear();
    return false;
  }
}

extern "C" {

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  try {
    const BYTE* bytes = nullptr;
    uint32_t length = 0;
    if (!BundleResource(module, name, kResMenu, &bytes, &length)) return nullptr;
    std::vector<VxMenuTemplateItem> items;
    if (!VxMenuTemplateDecode(bytes, length, &items)) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    // Taken before Build, which draws menu numbers from the shared counter.
    SheetLock lock(S().lock);
    // The tree is built aside, so an exception in Build leaves the shared table as it was.
    MenuTable built;
    size_t at = 0;
    const uintptr_t menu = Build(built, items, at, 0);
    for (auto& [n, entries] : built) S().menus[n] = std::move(entries);
    return reinterpret_cast<HMENU>(menu);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HMENU GetSubMenu(HMENU menu, int position) {
  try {
    SheetLock lock(S().lock);
    auto it = S().menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == S().menus.end() || position < 0 || static_cast<size_t>(position) >= it->second.size()) return nullptr;
    const VxMenuItem& item = it->second[static_cast<size_t>(position)];
    // A plain item gives null, the same answer as a bad position or an unknown menu.
    return item.flags & MF_POPUP ? reinterpret_cast<HMENU>(item.id) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  try {
    SheetLock lock(S().lock);
    VxMenuItem* x = FindItem(S().menus, reinterpret_cast<uintptr_t>(menu), item, (enable & MF_BYPOSITION) != 0, 0);
    if (!x) return static_cast<UINT>(-1);
    const UINT before = x->flags & kStateFlags;
    // Only the two state bits change. A checked, grayed item (0x9) enabled with 0 becomes 0x8, and
    // the call returns the old state, 1.
    x->flags = (x->flags & ~kStateFlags) | (enable & kStateFlags);
    return before;
  } catch (...) {
    return static_cast<UINT>(-1);
  }
}

}  // extern "C"
