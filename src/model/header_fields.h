// The five values of a timetable's header as one table: each with its member of
// TimetableHeader and the caption that names it for the user ("post.:", "rok:", ...). The
// document, the main window's header boxes, the writer's messages and the differences all
// walk this table.
#pragma once

#include <array>
#include <string>

#include "model/train.h"

namespace roz {

enum class HeaderField { Station, Year, WeekStartDate, Author, Description };

struct HeaderFieldRow {
    HeaderField Field;
    std::string TimetableHeader::*Value;
    const char* Caption; // ASCII, so the same in code page 1250 and UTF-8
};

// In the order of the header boxes of the main window.
inline constexpr std::array<HeaderFieldRow, 5> kHeaderFields = {{
    {HeaderField::Station, &TimetableHeader::Station, "post.:"},
    {HeaderField::Year, &TimetableHeader::Year, "rok:"},
    {HeaderField::WeekStartDate, &TimetableHeader::WeekStartDate, "dom. data pocz. tyg.:"},
    {HeaderField::Author, &TimetableHeader::Author, "autor:"},
    {HeaderField::Description, &TimetableHeader::Description, "opis:"},
}};

// HeaderFieldOf finds a field's row by its value.
static_assert([] {
    for (std::size_t i = 0; i < kHeaderFields.size(); ++i)
        if (kHeaderFields[i].Field != static_cast<HeaderField>(i)) return false;
    return true;
}());

constexpr const HeaderFieldRow& HeaderFieldOf(HeaderField field) {
    return kHeaderFields[static_cast<std::size_t>(field)];
}

} // namespace roz
