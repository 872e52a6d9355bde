// One line of the differences between two versions of a timetable, as plain data: the file
// layer computes them, the Qt Core layer turns them into text.
#pragma once

#include <cstddef>
#include <string>

namespace roz {

enum class ChangeKind {
    Header,  // a header field: Label, Before, After
    Order,   // the trains were reordered as a whole (a sort): one change for all of them
    Added,   // a train only in the newer version: NewPosition
    Removed, // a train only in the older version: OldPosition
    Moved,   // a train that left the order of the others: OldPosition, NewPosition
    Changed, // one field of a matched train: Label, Before, After, both positions
};

// One line of differences. Texts are code page 1250; values are shown as the editor's user
// reads them (see TextValue in file/timetable_diff.h), so that an empty text and a text of
// spaces differ visibly.
struct TimetableChange {
    ChangeKind Kind = ChangeKind::Header;
    std::string Subject; // "ROJ 10014": category and number of the train (of the newer version)
    std::string Label;   // the field's caption in the editor, "odj.:"
    std::string Before;
    std::string After;
    ptrdiff_t OldPosition = -1; // position in the older version's list, from 0; -1 when none
    ptrdiff_t NewPosition = -1; // position in the newer version's list, from 0; -1 when none

    bool operator==(const TimetableChange&) const = default;
};

} // namespace roz
