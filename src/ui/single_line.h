// The rule every text box of the main window follows for pasted text: like a single-line box
// of the system, a paste ends at its first line break.
#pragma once

#include <QValidator>

namespace roz {

// A line break in a field would split its line in the timetable or in szlaki.tmp, and the
// file could not be read back; so what a paste brings from its first line break on is
// dropped. Texts set by the program are not validated and pass unchanged.
class SingleLineValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace roz
