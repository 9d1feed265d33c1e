/*
 * Keeps a line edit's text a number of at most so many whole digits and decimals in the locale's
 * characters. Each typed character goes through TypeCharacter, which inserts it, overwrites a
 * digit or refuses it. Every other change of text reaches Revalidate through textChanged, which
 * filters the text and sets the length limit to fit it. The sign, point and group characters come
 * from UseLocale, and both the key path and the filter depend on them.
 */
#include "organiser/ui/NumericEdit.h"

#include <QKeyEvent>

#include <algorithm>

namespace organiser {
namespace {

// A locale sign or point longer than one character is replaced by the fallback, since every test
// here compares single characters.
QChar OneCharacter(const QString& text, QChar fallback) { return text.size() == 1 ? text[0] : fallback; }

}  // namespace

CNumericEdit::CNumericEdit(QWidget* parent, int wholeDigits, int decimals)
    : QLineEdit(parent), wholeDigits_(wholeDigits), decimals_(decimals) {
    UseLocale(QLocale());
    // Pastes, cuts, deletions and texts set by the program all end up here.
    connect(this, &QLineEdit::textChanged, this, [this] { Revalidate(); });
}

// Zero or less takes the limit off; the edit's length then goes back to 32767 characters.
void CNumericEdit::SetLimit(int characters) {
    limit_ = std::max(0, characters);
    if (limit_ == 0)
        setMaxLength(32767);
    else
        FitLimit(text());
}

void CNumericEdit::FitLimit(const QString& forText) {
    if (limit_ <= 0) return;
    // A leading sign takes no room from the limit: with a limit of 5, "-1234" needs a length of 6.
    const int wanted = limit_ + (forText.startsWith(negative_) ? 1 : 0);
    if (maxLength() == wanted) return;
    // A new limit sets the text again, which puts the caret at the end: it goes back.
    const int length = static_cast<int>(selectedText().size());
    const int start = length > 0 ? selectionStart() : cursorPosition();
    // Blocked so that setting the length does not run Revalidate again.
    const QSignalBlocker quiet(this);
    setMaxLength(wanted);
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
}

void CNumericEdit::UseLocale(const QLocale& locale) {
    negative_ = OneCharacter(locale.negativeSign(), '-');
    point_ = OneCharacter(locale.decimalPoint(), '.');
    group_ = OneCharacter(locale.groupSeparator(), ',');
    // A group separator equal to the point is swapped for the other of '.' and ',', so each
    // character keeps one meaning.
    if (group_ == point_) group_ = point_ == ',' ? QChar('.') : QChar(',');
}

// Group separators and other characters are dropped. A sign counts only in first place, and a
// second point is skipped. Whole digits past wholeDigits_ are dropped, but the scan goes on to
// reach the point. With decimals_ 2, "1.2345" becomes "1.23".
QString CNumericEdit::ValidText(const QString& text) const {
    QString out;
    int whole = 0;
    int fraction = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == negative_) {
            if (i == 0 && negativeAllowed_) out += c;
        } else if (c == point_) {
            if (afterPoint) continue;
            // With no decimals allowed, everything from the point onwards is cut off.
            if (decimals_ == 0) break;
            afterPoint = true;
            out += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (!afterPoint) {
                if (whole < wholeDigits_) {
                    out += c;
                    ++whole;
                }
            } else {
                if (fraction == decimals_) break;
                out += c;
                ++fraction;
            }
        }
    }
    return out;
}

void CNumericEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when TypeCharacter refuses the character, so a refused key is swallowed and
    // never reaches the line edit.
    event->accept();
    TypeCharacter(typed[0], event);
}

// Selecting one character first makes the insert replace it instead of adding to the text.
void CNumericEdit::Overwrite(int at, QChar c) {
    setSelection(at, 1);
    insert(QString(c));
}

bool CNumericEdit::TypeCharacter(QChar c, QKeyEvent* event) {
    const QString t = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : caret;
    const bool signed_ = t.startsWith(negative_);
    const qsizetype point = t.indexOf(point_);

    if (c == negative_) {
        if (!negativeAllowed_) return false;
        if (caret == 0) {
            // Typing the sign over the existing sign only steps past it.
            if (signed_) {
                setCursorPosition(1);  // the sign there is overwritten by itself
                return true;
            }
            // The length is raised for a signed text before the line edit inserts the sign, so the
            // sign does not push the last digit out.
            FitLimit(QString(negative_));
            QLineEdit::keyPressEvent(event);
            return true;
        }
        // Anywhere else the sign toggles; caret and selection move with the text.
        const int shift = signed_ ? -1 : 1;
        const QString toggled = signed_ ? t.mid(1) : QString(negative_) + t;
        const QSignalBlocker quiet(this);
        // When the sign is added, the limit must grow before setText, or the longer text would be
        // cut; when the sign is removed, the limit shrinks afterwards.
        if (!signed_) FitLimit(toggled);  // before the text, which the line would cut
        setText(toggled);
        if (signed_) FitLimit(toggled);
        if (selEnd != caret)
            setSelection(caret + shift, selEnd - caret);
        else
            setCursorPosition(caret + shift);
        return true;
    }
    if (c == point_) {
        if (decimals_ == 0) return false;
        // A second point only moves the caret to just after the existing one.
        if (point >= 0) {
            setCursorPosition(static_cast<int>(point) + 1);
            return true;
        }
        QLineEdit::keyPressEvent(event);
        return true;
    }
    if (!(c.isDigit() && c.unicode() < 128)) return false;

    if (point < 0 || caret <= point) {
        const int whole = static_cast<int>(
            std::count_if(t.begin(), point < 0 ? t.end() : t.begin() + point, [](QChar ch) { return ch.isDigit(); }));
        // The caret position past the last whole place: with 3 whole digits and a sign, typing at
        // position 4 is refused.
        const int limit = wholeDigits_ + (signed_ ? 1 : 0);
        if (caret == limit) return false;
        // A full whole part takes the new digit over the one at the caret, stepping past a group
        // separator first.
        if (whole >= wholeDigits_) {
            int at = caret;
            if (at < t.size() && t[at] == group_) ++at;
            Overwrite(at, c);
            return true;
        }
    } else {
        const int fraction = static_cast<int>(t.size() - point - 1);
        // A full fraction is overwritten within it; typing after its last digit is refused.
        if (fraction >= decimals_) {
            if (caret < point + 1 + fraction) {
                Overwrite(caret, c);
                return true;
            }
            return false;
        }
    }
    QLineEdit::keyPressEvent(event);
    return true;
}

void CNumericEdit::Revalidate() {
    // Guards against setText below setting off textChanged again.
    if (validating_) return;
    const QString valid = GetValidText();
    FitLimit(valid);
    if (valid == text()) return;
    validating_ = true;
    const int caret = cursorPosition();
    // The caret moves back by as many characters as were dropped: "12a3" with the caret at 4
    // becomes "123" with the caret at 3.
    const int dropped = static_cast<int>(text().size() - valid.size());
    setText(valid);
    setCursorPosition(std::clamp(caret - dropped, 0, static_cast<int>(valid.size())));
    validating_ = false;
}

}  // namespace organiser
