#pragma once
// The tab order a window should have, worked out from where its controls stand on the
// screen rather than read from the window's own tab list: Tab goes through the stops in
// reading order, top to bottom and left to right within a row, and the stops of a group
// (a group box, a panel, a page) come together, in reading order among themselves. The
// windows whose order departs from that on purpose are listed below with their reason;
// any other departure is a fault of the window.

#include "framework/gui/Controls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KeyWalk {

// A container whose children Tab takes in an order other than reading order, on purpose:
// the container ("name:class"), the order Tab takes its children in (each "name:class";
// only the children that are or hold tab stops) and why.
struct TOrderDeparture {
    const char* Container;
    std::vector<std::string> Order;
    const char* Reason;
};

inline const std::vector<TOrderDeparture>& OrderDepartures() {
    static const std::vector<TOrderDeparture> departures = {
        {"fmWDataEd:TfmWDataEd",
         {"Panel1:TScrollBox", "Panel2:TPanel"},
         "The workbench is driven by its command buttons, in a column at the right edge: they "
         "come first, then the data they work on (the summary and the grid) at the left."},
        // The chart editor's pages are laid out in columns: Tab goes down a column, then to
        // the next.
        {"FormChartGeneral:TFormChartGeneral",
         {"GBZoom:TGroupBox", "RGPanning:TRadioGroup", "CBClipPoints:TCheckBox", "BPrint:TButton",
          "BExport:TButton", "GBMargins:TGroupBox"},
         "Two columns: zoom and scrolling at the left, then the right column's clip points, "
         "print preview and export, and last the margins group, which stands between the clip "
         "points and the buttons."},
        {"FormChartLegend:TFormChartLegend",
         {"CBShow:TCheckBox", "CBResizeChart:TCheckBox", "CBInverted:TCheckBox",
          "CBLegendStyle:TComboBox", "CBLegStyle:TComboBox", "BColor:TButton", "BFont:TButton",
          "BFrame:TButton", "BDivLines:TButton", "SETopPos:TEdit", "SEColWi:TEdit",
          "GBShadow:TGroupBox", "GBPosition:TGroupBox"},
         "The check boxes of the left column, then the two styles of the right one, the buttons "
         "of the left column, the sizes of the right, and the two groups last."},
        {"FormChartPanel:TFormChartPanel",
         {"RGBevelIn:TRadioGroup", "RGBevelOut:TRadioGroup", "SEPanelWi:TEdit",
          "BPanelColor:TButton", "CBPanelBorder:TCheckBox", "SEPanelBor:TEdit", "GB4:TGroupBox",
          "GB6:TGroupBox"},
         "Two columns: the bevels, their width, the colour and the border at the left, then the "
         "gradient and the back image at the right."},
        {"TabSubWalls:TTabControl",
         {"BWallColor:TButton", "BWallPen:TButton", "BWallBrush:TButton", "SEWallSize:TEdit",
          "CBWallTransp:TCheckBox"},
         "Two columns: the wall's three buttons at the left, then its size and transparency at "
         "the right."},
    };
    return departures;
}

// The control is a tab stop the walk meets, or holds one.
inline bool HoldsStop(TWinControl* c) {
    if (!c->Showing())
        return false;
    if (c->CanFocus() && c->TabStop())
        return true;
    for (TWinControl* child : c->TabList())
        if (HoldsStop(child))
            return true;
    return false;
}

inline std::string ControlName(const TControl* c) {
    return (c->Name().empty() ? std::string("(unnamed)") : c->Name()) + ":" + c->ClassName();
}

// The controls in reading order: rows from the top, a control joining the row above when
// it overlaps the row's height by at least half its own (or the row's first control's,
// the smaller of the two); left to right within a row, the upper first at one left edge.
inline std::vector<TWinControl*> InReadingOrder(std::vector<TWinControl*> controls) {
    std::stable_sort(controls.begin(), controls.end(),
                     [](TWinControl* a, TWinControl* b) { return a->Top() < b->Top(); });
    std::vector<TWinControl*> ordered;
    size_t rowStart = 0;
    int rowTop = 0, rowBottom = 0, firstHeight = 0;
    auto closeRow = [&](size_t end) {
        std::stable_sort(controls.begin() + long(rowStart), controls.begin() + long(end),
                         [](TWinControl* a, TWinControl* b) {
                             return a->Left() != b->Left() ? a->Left() < b->Left()
                                                           : a->Top() < b->Top();
                         });
        ordered.insert(ordered.end(), controls.begin() + long(rowStart),
                       controls.begin() + long(end));
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        TWinControl* c = controls[i];
        const int top = c->Top(), bottom = c->Top() + c->Height();
        const int overlap = std::min(bottom, rowBottom) - std::max(top, rowTop);
        const int needed = std::max(1, std::min(c->Height(), firstHeight) / 2);
        if (i > 0 && overlap >= needed) {
            rowBottom = std::max(rowBottom, bottom);
            continue;
        }
        if (i > 0)
            closeRow(i);
        rowStart = i;
        rowTop = top;
        rowBottom = bottom;
        firstHeight = c->Height();
    }
    closeRow(controls.size());
    return ordered;
}

// Every container inside root whose children Tab takes in an order other than reading
// order and which the list of departures does not name with that order, one line each.
inline std::vector<std::string>
ReadingOrderFaults(TWinControl* root,
                   const std::vector<TOrderDeparture>& departures = OrderDepartures()) {
    std::vector<std::string> faults;
    std::vector<TWinControl*> tabbed;
    for (TWinControl* c : root->TabList())
        if (HoldsStop(c))
            tabbed.push_back(c);
    const std::vector<TWinControl*> reading = InReadingOrder(tabbed);
    if (reading != tabbed) {
        auto names = [](const std::vector<TWinControl*>& cs) {
            std::vector<std::string> n;
            for (TWinControl* c : cs)
                n.push_back(ControlName(c));
            return n;
        };
        auto list = [](const std::vector<std::string>& n) {
            std::string text;
            for (const std::string& s : n)
                text += (text.empty() ? "" : ", ") + s;
            return text;
        };
        const std::string container = ControlName(root);
        const std::vector<std::string> order = names(tabbed);
        const bool listed =
            std::any_of(departures.begin(), departures.end(), [&](const TOrderDeparture& d) {
                return d.Container == container && d.Order == order;
            });
        if (!listed)
            faults.push_back("Tab takes the stops of " + container + " in the order " +
                             list(order) + "; reading order is " + list(names(reading)));
    }
    for (TWinControl* c : tabbed)
        for (std::string& f : ReadingOrderFaults(c, departures))
            faults.push_back(std::move(f));
    return faults;
}

} // namespace KeyWalk
