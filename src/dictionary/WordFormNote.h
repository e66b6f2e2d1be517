#pragma once
#include <QString>

namespace dictionary {

// The note naming the form of an inflected word: "（" + form label + c + "）",
// or "（）" when no rule applies. c is the clicked caption unchanged, m the
// meaning shown in the popup.
QString GetWordFormNote(const QString &c, const QString &m);

} // namespace dictionary
