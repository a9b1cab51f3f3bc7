#pragma once
// The paging of a panel that shows three entries at a time: the hub's scroll box and the department
// side panel. Pure arithmetic on (counter, total): the scene runs the hide and show actions and keeps
// the counter. The counter is the number of entries up to and including the page on show (3 for the
// first page), total the number of entries; entries are numbered from 0.

#include "cw/base/Types.h"

#include <array>
#include <optional>

// Entries on one page.
inline constexpr int kPanelPageSize = 3;
// Slot points of one page's entries, top to bottom.
inline constexpr std::array<cw::Vec2, kPanelPageSize> kPanelSlots = {{{66, 407}, {65, 293}, {66, 181}}};
// Tags of the panel's buttons: entry k is kPanelEntryTag + k.
inline constexpr int kPanelEntryTag = 1000;
inline constexpr int kPanelUpTag = 3000;
inline constexpr int kPanelDownTag = 4000;

// One page change: the entries [hideFrom, hideTo) shrink, the entries [showFrom, showTo) grow.
// Ranges may reach outside 0..total-1 only where the scene's bounds checks skip them.
struct PageTurn {
    int hideFrom = 0, hideTo = 0;
    int showFrom = 0, showTo = 0;
    int counter = 0;        // the counter afterwards
    bool firstPage = false; // the first page is on show afterwards (the up button goes inactive)
    bool lastPage = false;  // the last entry is on show afterwards (the down button goes inactive)
};

struct PanelPager {
    int counter = kPanelPageSize;
    int total = 0;

    // Down one page: the page on show shrinks, the next (possibly partial) page grows.
    constexpr PageTurn down() const {
        PageTurn t;
        t.hideFrom = counter - kPanelPageSize;
        t.hideTo = counter;
        t.showFrom = counter;
        if (counter + kPanelPageSize - 1 < total) {
            t.showTo = counter + kPanelPageSize;
            t.counter = counter + kPanelPageSize;
        } else {
            t.showTo = total;
            t.counter = total;
        }
        finish(t);
        return t;
    }

    // Up one page; nothing when the first page is already on show.
    constexpr std::optional<PageTurn> up() const {
        PageTurn t;
        const int partial = total % kPanelPageSize;
        if (counter == total && partial != 0) {
            t.hideFrom = counter - partial;
            t.hideTo = counter;
            t.counter = counter - partial;
        } else if (counter >= 2 * kPanelPageSize) {
            t.hideFrom = counter - kPanelPageSize;
            t.hideTo = counter;
            t.counter = counter - kPanelPageSize;
        } else {
            return std::nullopt;
        }
        t.showFrom = t.counter - kPanelPageSize;
        t.showTo = t.counter;
        finish(t);
        return t;
    }

    // The slot of entry k on its page.
    static constexpr cw::Vec2 slot(int k) { return kPanelSlots[size_t(k % kPanelPageSize)]; }

  private:
    constexpr void finish(PageTurn& t) const {
        t.firstPage = t.counter <= kPanelPageSize;
        t.lastPage = t.counter == total;
    }
};
