// The train editor as one table: every control of the group "Parametry pociągu" with its
// kind, position, label and bound field (the start-up values are the model's start-up record).
// Building the group, showing a train, reading the editor into a record and the tests all
// walk this table.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "model/train.h"

namespace roz {

enum class EditorKind {
    Edit,         // text field in an edit box
    Combo,        // text field in an editable combo box whose items are suggestions
    Check,        // boolean field in a check box
    CategoryList, // ChartCategory as the item index of the category list
    NumberChange, // NumberChange without its leading "-" (the "auto" box holds that)
    Auto,         // the "auto" check box of NumberChange
    Button,       // a button of the group, bound to no field
};

struct EditorControl {
    const char* Name; // objectName, e.g. "NumberEdit"
    EditorKind Kind;
    const char* Label;                   // the caption naming the field for the user (UTF-8)
    QRect Geometry;                      // inside the group box
    const char* Caption = nullptr;       // check box and button caption; "\n" where it wraps
    std::vector<const char*> Items = {}; // combo box items
    TrainText TTrain::*Text = nullptr;
    bool TTrain::*Flag = nullptr;
    int32_t TTrain::*Index = nullptr;
};

// In tab order. The colour swatch (Swatch) is outside the tab order and not in the table.
const std::vector<EditorControl>& EditorControls();

inline constexpr int kStartCategoryIndex = 4; // "osobowy"
inline const QRect kSwatchGeometry(9, 33, 19, 19);

} // namespace roz
