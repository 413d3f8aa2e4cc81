// Tabs, trees and list views, kept to their items, parameters and selection.
#include <algorithm>

#include "window-internal.h"

namespace vxwin {

namespace {

// Three window procedures answer the messages of tab, tree and list-view controls from the records
// kept in each window's ControlData, and pass unhandled messages on to DefWindowProcW. Plain reads
// and edits run inside a single With callback. Changes of tree selection and list row state are
// split instead: the old and new states are read in one With, the parent is notified outside it
// and may refuse, and a second With stores the result. Tree nodes form one flat vector in
// depth-first order linked by parent ids, and both insertion and deletion must keep that order.
constexpr int kTabStrip = 24;  // height of the row of tabs

// Drops CopyOut's result, which the item getters have no use for; LVM_GETITEMTEXTW calls CopyOut
// itself because it returns that result.
void CopyText(const std::u16string& text, LPWSTR buffer, int max) { CopyOut(text, buffer, max); }

// Trees: index of a node, and the end of its subtree in depth-first order.
size_t NodeIndex(const ControlData& c, uintptr_t id) {
  // A linear search, so callers must compare the result with nodes.size() before using it as an
  // index.
  for (size_t i = 0; i < c.nodes.size(); ++i)
    if (c.nodes[i].id == id) return i;
  return c.nodes.size();
}

// Climbs the parent links from the node at `index`; a node is not under itself. The looked-up
// parent is used as a subscript without a check, which relies on each nonzero parent id being
// present. Insertion refuses unknown parents and deletion takes whole subtrees, so that holds.
bool Under(const ControlData& c, uintptr_t ancestor, size_t index) {
  for (uintptr_t p = c.nodes[index].parent; p; p = c.nodes[NodeIndex(c, p)].parent)
    if (p == ancestor) return true;
  return false;
}

// Works because descendants directly follow their ancestor. With nodes 1, 2 (parent 1), 3 (parent
// 2) and 4 (top level), the subtree at index 0 ends at 3, and the one at index 3 ends at 4, the
// vector's size.
size_t SubtreeEnd(const ControlData& c, size_t index) {
  size_t j = index + 1;
  while (j < c.nodes.size() && Under(c, c.nodes[index].id, j)) ++j;
  return j;
}

// A handle is the node's id in pointer form and points at nothing, so a stale handle fails the
// lookup in NodeIndex instead of being dereferenced.
uintptr_t ItemId(HTREEITEM item) { return reinterpret_cast<uintptr_t>(item); }
HTREEITEM ItemHandle(uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }

// The snapshot of a node for a notification. The mask leaves out text, and the selected bit is
// worked out from the caret because nodes do not store it.
TVITEMW Describe(const ControlData& c, size_t i) {
  TVITEMW t{};
  t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  t.hItem = ItemHandle(c.nodes[i].id);
  t.lParam = c.nodes[i].param;
  t.state = c.nodes[i].state | (c.caret == c.nodes[i].id ? TVIS_SELECTED : 0);
  return t;
}

// Id 0 clears the selection. The result is TRUE when the selection ends up as asked, FALSE for an
// unknown node or when the parent refuses.
LRESULT TreeSelect(HWND window, uintptr_t id) {
  NMTREEVIEWW nm{};
  bool ok = With(window, [&](Window& w) {
    size_t i = NodeIndex(w.c, id);
    if (id && i == w.c.nodes.size()) return false;
    size_t old = NodeIndex(w.c, w.c.caret);
    // When the caret matches no node, itemOld stays zeroed and its null handle reads as id 0 in
    // the comparison below.
    if (old < w.c.nodes.size()) nm.itemOld = Describe(w.c, old);
    if (i < w.c.nodes.size()) nm.itemNew = Describe(w.c, i);
    return true;
  });
  if (!ok) return FALSE;
  // Selecting what is already selected succeeds without a notification; so does clearing an empty
  // selection.
  if (ItemId(nm.itemOld.hItem) == id) return TRUE;
  // A nonzero answer vetoes the change. The caret has not been written yet, so a handler that asks
  // for the selection still gets the old one.
  if (NotifyParentHeader(window, TVN_SELCHANGINGW, &nm.hdr)) return FALSE;
  With(window, [&](Window& w) { return w.c.caret = id; });
  // The new item was described while the old caret was in force, so its selected bit has to be
  // added before the second notification.
  nm.itemNew.state |= id ? TVIS_SELECTED : 0;
  NotifyParentHeader(window, TVN_SELCHANGEDW, &nm.hdr);
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// List views: sets a row's state and tells the parent, as a click would.
void RowState(HWND window, int row, UINT state, UINT mask) {
  // Filled in during the first With and used for both notifications, so the parent sees the same
  // old and new states each time.
  NMLISTVIEW nm{};
  bool changed = With(window, [&](Window& w) {
    if (row < 0 || static_cast<size_t>(row) >= w.c.rows.size()) return false;
    ListRow& r = w.c.rows[static_cast<size_t>(row)];
    // Bits outside the mask survive. A row both focused (1) and selected (2), given state 0 and
    // mask 2, becomes (3 & ~2) | 0 = 1 and keeps its focus.
    UINT now = (r.state & ~mask) | (state & mask);
    // An unchanged row ends here, so repeating a state sends the parent nothing.
    if (now == r.state) return false;
    nm.iItem = row;
    nm.uOldState = r.state;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    nm.lParam = r.param;
    return true;
  });
  if (!changed) return;
  if (NotifyParentHeader(window, LVN_ITEMCHANGING, &nm.hdr)) return;
  With(window, [&](Window& w) {
    // The index is tested again because the parent's handler ran in between and may have deleted
    // rows. A negative row was already refused above.
    if (static_cast<size_t>(row) < w.c.rows.size()) w.c.rows[static_cast<size_t>(row)].state = nm.uNewState;
    return 0;
  });
  NotifyParentHeader(window, LVN_ITEMCHANGED, &nm.hdr);
  InvalidateRect(window, nullptr, TRUE);
}

// A negative row means all rows. Each row goes through RowState, so the parent is notified, and
// may refuse, row by row.
void SetRowState(HWND window, int row, UINT state, UINT mask) {
  // Counted once before the parent's handlers run; RowState checks each index again, so rows
  // deleted midway are skipped.
  int count = With(window, [](Window& w) { return static_cast<int>(w.c.rows.size()); });
  bool single = Look(window).style & LVS_SINGLESEL;
  // In a single-selection view the other rows are asked to give up their selection before the
  // wanted row gains it. Clearing a selection, or changing other bits, does not touch them.
  if (single && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED))
    for (int i = 0; i < count; ++i)
      if (i != row) RowState(window, i, 0, LVIS_SELECTED);
  for (int i = 0; i < count; ++i)
    if (row < 0 || i == row) RowState(window, i, state, mask);
}

}  // namespace

// The selection is an index, -1 for none, so inserting and deleting tabs must move it along with
// the tab it refers to. No case here notifies the parent.
LRESULT CALLBACK TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_INSERTITEMW:
      try {
        return With(window, [&](Window& w) {
          auto* item = reinterpret_cast<const TCITEMW*>(lParam);
          if (!item) return LRESULT{-1};
          ListItem it;
          if ((item->mask & TCIF_TEXT) && item->pszText) it.text.assign(item->pszText, VxWideLen(item->pszText));
          if (item->mask & TCIF_PARAM) it.data = item->lParam;
          // An index below 0 becomes 0 and one past the end appends: with three tabs, -1 inserts
          // at 0 and 10 inserts at 3. The index actually used is returned.
          size_t at = std::min<size_t>(static_cast<size_t>(std::max<int>(static_cast<int>(wParam), 0)), w.c.items.size());
          w.c.items.insert(w.c.items.begin() + static_cast<ptrdiff_t>(at), std::move(it));
          // A tab inserted at or before the selected one pushes it right. With tab 1 selected, an
          // insert at 1 makes the selection 2, which is still the same tab.
          if (w.c.cursel < 0)
            w.c.cursel = 0;  // the first tab is the selected one
          else if (static_cast<int>(at) <= w.c.cursel)
            w.c.cursel++;
          return static_cast<LRESULT>(at);
        });
      } catch (...) {
        return -1;
      }
    case TCM_GETITEMCOUNT: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.items.size()); });
    case TCM_GETCURSEL: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.cursel); });
    case TCM_SETCURSEL:
      return With(window, [&](Window& w) {
        // wParam is unsigned, so -1 is refused as well and leaves the selection as it was. On
        // success the previous index is returned.
        if (wParam >= w.c.items.size()) return LRESULT{-1};
        int old = w.c.cursel;
        w.c.cursel = static_cast<int>(wParam);
        return static_cast<LRESULT>(old);
      });
    case TCM_DELETEITEM:
      return With(window, [&](Window& w) {
        if (wParam >= w.c.items.size()) return LRESULT{FALSE};
        w.c.items.erase(w.c.items.begin() + static_cast<ptrdiff_t>(wParam));
        int i = static_cast<int>(wParam);
        // Deleting the selected tab leaves none selected. Deleting an earlier one shifts the
        // index: with 2 selected, removing tab 0 makes it 1.
        if (w.c.cursel == i)
          w.c.cursel = -1;
        else if (w.c.cursel > i)
          w.c.cursel--;
        return LRESULT{TRUE};
      });
    case TCM_DELETEALLITEMS:
      With(window, [](Window& w) {
        w.c.items.clear();
        // The index is reset with the items, as a leftover one would point past the end; a
        // negative value also makes the next insert select a tab.
        return w.c.cursel = -1;
      });
      return TRUE;
    case TCM_GETITEMW:
    case TCM_SETITEMW:
      try {
        // Reading and writing share the checks, and the message decides the direction. Fields not
        // named in the mask are left alone.
        return With(window, [&](Window& w) {
          auto* item = reinterpret_cast<TCITEMW*>(lParam);
          if (!item || wParam >= w.c.items.size()) return LRESULT{FALSE};
          ListItem& it = w.c.items[wParam];
          if (message == TCM_GETITEMW) {
            if (item->mask & TCIF_TEXT) CopyText(it.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_PARAM) item->lParam = it.data;
          } else {
            // A null text pointer leaves the present text in place, even with TCIF_TEXT set.
            if ((item->mask & TCIF_TEXT) && item->pszText) it.text.assign(item->pszText, VxWideLen(item->pszText));
            if (item->mask & TCIF_PARAM) it.data = item->lParam;
          }
          return LRESULT{TRUE};
        });
      } catch (...) {
        return FALSE;
      }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // The display area sits under the row of tabs, 2 pixels inside the frame.
      int dir = wParam ? -1 : 1;
      // With wParam 0 a window rectangle of (0, 0, 200, 100) shrinks to the display area (2, 26,
      // 198, 98). A nonzero wParam flips the signs and turns that area back into the window
      // rectangle.
      r->left += 2 * dir;
      r->right -= 2 * dir;
      r->bottom -= 2 * dir;
      r->top += (kTabStrip + 2) * dir;
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Relations between nodes are found from vector positions and parent ids alone; there are no child
// or sibling links to keep up to date.
LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEMW:
      try {
        return With(window, [&](Window& w) {
          auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
          if (!ins) return LRESULT{0};
          ControlData& c = w.c;
          // TVI_ROOT and a null parent both mean the top level, stored as parent 0.
          uintptr_t parent = ins->hParent == TVI_ROOT ? 0 : ItemId(ins->hParent);
          size_t pi = NodeIndex(c, parent);
          if (parent && pi == c.nodes.size()) return LRESULT{0};
          size_t at;
          if (ins->hInsertAfter == TVI_FIRST) {
            at = parent ? pi + 1 : 0;
          } else {
            // A sibling to insert after is accepted only under the same parent, and the new node
            // goes past that sibling's whole subtree. With A, its child B, then C, inserting after
            // A gives index 2, between B and C; index 1 would split A from B.
            size_t after = NodeIndex(c, ItemId(ins->hInsertAfter));
            if (after < c.nodes.size() && c.nodes[after].parent == parent)
              at = SubtreeEnd(c, after);
            else
              at = parent ? SubtreeEnd(c, pi) : c.nodes.size();  // TVI_LAST and the rest
          }
          TreeNode n;
          // The counter only moves up here, so the handle of a deleted node does not come to mean
          // a later one. If the insert throws, an id is merely skipped.
          n.id = c.nextNode++;
          n.parent = parent;
          if ((ins->item.mask & TVIF_TEXT) && ins->item.pszText)
            n.text.assign(ins->item.pszText, VxWideLen(ins->item.pszText));
          if (ins->item.mask & TVIF_PARAM) n.param = ins->item.lParam;
          // The selected bit is dropped because the caret alone records the selection.
          if (ins->item.mask & TVIF_STATE) n.state = ins->item.state & ins->item.stateMask & ~TVIS_SELECTED;
          c.nodes.insert(c.nodes.begin() + static_cast<ptrdiff_t>(at), std::move(n));
          return reinterpret_cast<LRESULT>(ItemHandle(c.nextNode - 1));
        });
      } catch (...) {
        return 0;
      }
    case TVM_DELETEITEM:
      return With(window, [&](Window& w) {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        ControlData& c = w.c;
        // A null handle or TVI_ROOT empties the whole tree.
        if (!item || item == TVI_ROOT) {
          c.nodes.clear();
          c.caret = 0;
          return LRESULT{TRUE};
        }
        size_t i = NodeIndex(c, ItemId(item));
        if (i == c.nodes.size()) return LRESULT{FALSE};
        size_t end = SubtreeEnd(c, i);
        // A caret inside the doomed range is cleared while the indices still hold. With no caret,
        // NodeIndex gives the vector's size, which is never below `end`, so the test fails as it
        // should.
        if (NodeIndex(c, c.caret) >= i && NodeIndex(c, c.caret) < end) c.caret = 0;
        // Descendants go with their node, so no remaining node is left with a parent id that
        // cannot be found.
        c.nodes.erase(c.nodes.begin() + static_cast<ptrdiff_t>(i), c.nodes.begin() + static_cast<ptrdiff_t>(end));
        return LRESULT{TRUE};
      });
    case TVM_GETCOUNT: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.nodes.size()); });
    case TVM_GETNEXTITEM:
      return With(window, [&](Window& w) {
        const ControlData& c = w.c;
        uintptr_t id = ItemId(reinterpret_cast<HTREEITEM>(lParam));
        size_t i = NodeIndex(c, id);
        auto handle = [](uintptr_t x) { return reinterpret_cast<LRESULT>(ItemHandle(x)); };
        // These two requests do not depend on the item passed in, so they are answered before an
        // unknown handle is refused.
        switch (wParam) {
          case TVGN_ROOT: return c.nodes.empty() ? LRESULT{0} : handle(c.nodes[0].id);
          case TVGN_CARET: return handle(c.caret);
        }
        if (i == c.nodes.size()) return LRESULT{0};
        switch (wParam) {
          case TVGN_PARENT: return handle(c.nodes[i].parent);
          case TVGN_CHILD:
            // In depth-first order a first child, if there is one, comes directly after its
            // parent.
            return i + 1 < c.nodes.size() && c.nodes[i + 1].parent == id ? handle(c.nodes[i + 1].id) : LRESULT{0};
          case TVGN_NEXT: {
            // The next sibling can only start where this subtree ends. If the node there has
            // another parent, this was the last child.
            size_t j = SubtreeEnd(c, i);
            return j < c.nodes.size() && c.nodes[j].parent == c.nodes[i].parent ? handle(c.nodes[j].id) : LRESULT{0};
          }
          case TVGN_PREVIOUS:
            // Walks back over the descendants of earlier siblings. The first node with the same
            // parent is the previous sibling; meeting the parent itself means the item was the
            // first child.
            for (size_t j = i; j-- > 0;) {
              if (c.nodes[j].parent == c.nodes[i].parent) return handle(c.nodes[j].id);
              if (c.nodes[j].id == c.nodes[i].parent) break;
            }
            return LRESULT{0};
        }
        return LRESULT{0};
      });
    case TVM_SELECTITEM:
      if (wParam != TVGN_CARET) return FALSE;
      return TreeSelect(window, ItemId(reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_GETITEMW:
    case TVM_SETITEMW:
      try {
        return With(window, [&](Window& w) {
          auto* item = reinterpret_cast<TVITEMW*>(lParam);
          if (!item) return LRESULT{FALSE};
          size_t i = NodeIndex(w.c, ItemId(item->hItem));
          if (i == w.c.nodes.size()) return LRESULT{FALSE};
          TreeNode& n = w.c.nodes[i];
          if (message == TVM_GETITEMW) {
            if (item->mask & TVIF_TEXT) CopyText(n.text, item->pszText, item->cchTextMax);
            if (item->mask & TVIF_PARAM) item->lParam = n.param;
            // The selected bit is merged in from the caret before the caller's mask is applied.
            if (item->mask & TVIF_STATE)
              item->state = (n.state | (w.c.caret == n.id ? TVIS_SELECTED : 0)) & item->stateMask;
            // A node has children exactly when its subtree is longer than the node itself.
            if (item->mask & TVIF_CHILDREN) item->cChildren = SubtreeEnd(w.c, i) > i + 1 ? 1 : 0;
          } else {
            if ((item->mask & TVIF_TEXT) && item->pszText) n.text.assign(item->pszText, VxWideLen(item->pszText));
            if (item->mask & TVIF_PARAM) n.param = item->lParam;
            // Bits outside stateMask are kept. A request to select is ignored here; TVM_SELECTITEM
            // moves the caret and notifies the parent.
            if (item->mask & TVIF_STATE)
              n.state = (n.state & ~item->stateMask) | (item->state & item->stateMask & ~TVIS_SELECTED);
          }
          return LRESULT{TRUE};
        });
      } catch (...) {
        return FALSE;
      }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Columns and rows are separate vectors: adding a column does not touch the rows, whose texts grow
// when a subitem is first written.
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTCOLUMNW:
      try {
        return With(window, [&](Window& w) {
          auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
          if (!col) return LRESULT{-1};
          ListColumn c;
          if ((col->mask & LVCF_TEXT) && col->pszText) c.text.assign(col->pszText, VxWideLen(col->pszText));
          if (col->mask & LVCF_WIDTH) c.width = col->cx;
          // The index is unsigned, so -1 becomes a huge value and appends, whereas a negative row
          // index in LVM_INSERTITEMW inserts at the front.
          size_t at = std::min<size_t>(wParam, w.c.columns.size());
          w.c.columns.insert(w.c.columns.begin() + static_cast<ptrdiff_t>(at), std::move(c));
          return static_cast<LRESULT>(at);
        });
      } catch (...) {
        return -1;
      }
    case LVM_GETCOLUMNWIDTH:
      return With(window, [&](Window& w) {
        return wParam < w.c.columns.size() ? static_cast<LRESULT>(w.c.columns[wParam].width) : LRESULT{0};
      });
    case LVM_SETCOLUMNWIDTH:
      return With(window, [&](Window& w) {
        if (wParam >= w.c.columns.size()) return LRESULT{FALSE};
        // Only the low word counts and it is read as signed, so 0xFFFF is stored as -1.
        w.c.columns[wParam].width = static_cast<SHORT>(LOWORD(lParam));
        return LRESULT{TRUE};
      });
    case LVM_INSERTITEMW:
      try {
        return With(window, [&](Window& w) {
          auto* item = reinterpret_cast<const LVITEMW*>(lParam);
          // A row is created through its main item; text for its subitems is set afterwards.
          if (!item || item->iSubItem != 0) return LRESULT{-1};
          ListRow r;
          // Slot 0 must exist before the text is assigned, and a row inserted without text then
          // still has an empty one.
          r.texts.emplace_back();
          if ((item->mask & LVIF_TEXT) && item->pszText) r.texts[0].assign(item->pszText, VxWideLen(item->pszText));
          if (item->mask & LVIF_PARAM) r.param = item->lParam;
          // The starting state goes straight into the row without the two notifications that
          // RowState sends for later changes.
          if (item->mask & LVIF_STATE) r.state = item->state & item->stateMask;
          size_t at = std::min<size_t>(static_cast<size_t>(std::max(item->iItem, 0)), w.c.rows.size());
          w.c.rows.insert(w.c.rows.begin() + static_cast<ptrdiff_t>(at), std::move(r));
          return static_cast<LRESULT>(at);
        });
      } catch (...) {
        return -1;
      }
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW:
      try {
        return With(window, [&](Window& w) {
          auto* item = reinterpret_cast<LVITEMW*>(lParam);
          // The row comes from wParam, not from iItem. The limit of 255 bounds how far one message
          // can grow a row's texts.
          if (!item || wParam >= w.c.rows.size() || item->iSubItem < 0 || item->iSubItem > 255) return LRESULT{0};
          std::vector<std::u16string>& texts = w.c.rows[wParam].texts;
          auto sub = static_cast<size_t>(item->iSubItem);
          if (message == LVM_GETITEMTEXTW)
            return static_cast<LRESULT>(CopyOut(sub < texts.size() ? texts[sub] : u"", item->pszText, item->cchTextMax));
          // Skipped subitems become empty strings: writing subitem 3 of a row with one text makes
          // four, with 1 and 2 empty.
          if (texts.size() <= sub) texts.resize(sub + 1);
          texts[sub] = item->pszText ? std::u16string(item->pszText, VxWideLen(item->pszText)) : std::u16string();
          return LRESULT{TRUE};
        });
      } catch (...) {
        return 0;
      }
    case LVM_GETITEMW:
      return With(window, [&](Window& w) {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || item->iItem < 0 || static_cast<size_t>(item->iItem) >= w.c.rows.size()) return LRESULT{FALSE};
        const ListRow& r = w.c.rows[static_cast<size_t>(item->iItem)];
        if (item->mask & LVIF_TEXT) {
          auto sub = static_cast<size_t>(std::max(item->iSubItem, 0));
          CopyOut(sub < r.texts.size() ? r.texts[sub] : u"", item->pszText, item->cchTextMax);
        }
        if (item->mask & LVIF_PARAM) item->lParam = r.param;
        if (item->mask & LVIF_STATE) item->state = r.state & item->stateMask;
        return LRESULT{TRUE};
      });
    case LVM_SETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item) return FALSE;
      // Text and parameter are stored directly, while the state is left to SetRowState below
      // because that has to notify the parent outside With.
      if (item->mask & (LVIF_TEXT | LVIF_PARAM)) {
        bool ok = false;
        try {
          ok = With(window, [&](Window& w) {
            if (item->iItem < 0 || static_cast<size_t>(item->iItem) >= w.c.rows.size()) return false;
            ListRow& r = w.c.rows[static_cast<size_t>(item->iItem)];
            if (item->mask & LVIF_PARAM) r.param = item->lParam;
            if (item->mask & LVIF_TEXT) {
              // Out-of-range subitems are clamped here, so 300 writes to 255, where
              // LVM_SETITEMTEXTW refuses them.
              auto sub = static_cast<size_t>(std::clamp(item->iSubItem, 0, 255));
              if (r.texts.size() <= sub) r.texts.resize(sub + 1);
              r.texts[sub] = item->pszText ? std::u16string(item->pszText, VxWideLen(item->pszText)) : u"";
            }
            return true;
          });
        } catch (...) {
          return FALSE;
        }
        // A missing row ends the call before any state is changed.
        if (!ok) return FALSE;
      }
      if (item->mask & LVIF_STATE) SetRowState(window, item->iItem, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      // A wParam of -1 turns into row -1, which SetRowState applies to all rows.
      SetRowState(window, static_cast<int>(wParam), item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return With(window, [&](Window& w) {
        return wParam < w.c.rows.size() ? static_cast<LRESULT>(w.c.rows[wParam].state & static_cast<UINT>(lParam))
                                        : LRESULT{0};
      });
    case LVM_GETITEMCOUNT: return With(window, [](Window& w) { return static_cast<LRESULT>(w.c.rows.size()); });
    case LVM_DELETEITEM:
      return With(window, [&](Window& w) {
        if (wParam >= w.c.rows.size()) return LRESULT{FALSE};
        // State lives in the row itself, so the rows that move up keep their selection and focus
        // without any index to adjust.
        w.c.rows.erase(w.c.rows.begin() + static_cast<ptrdiff_t>(wParam));
        return LRESULT{TRUE};
      });
    case LVM_DELETEALLITEMS:
      With(window, [](Window& w) {
        w.c.rows.clear();
        return 0;
      });
      return TRUE;
    case LVM_GETNEXTITEM:
      return With(window, [&](Window& w) {
        // A row must have all the requested bits. With neither flag given, `want` is 0 and the
        // very next row matches.
        UINT want = (lParam & LVNI_SELECTED ? LVIS_SELECTED : 0) | (lParam & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
        // The search starts after wParam, so -1 begins at row 0 and passing back each result walks
        // through the matches until -1 is returned.
        for (size_t i = static_cast<size_t>(static_cast<int>(wParam) + 1); i < w.c.rows.size(); ++i)
          if ((w.c.rows[i].state & want) == want) return static_cast<LRESULT>(i);
        return LRESULT{-1};
      });
    case WM_PAINT:
      // An owner-drawn report view has its owner draw every row.
      if (Look(window).style & LVS_OWNERDRAWFIXED) DrawItems(window, ODT_LISTVIEW);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace vxwin
