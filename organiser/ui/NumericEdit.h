#pragma once
// The year field of the birthday editor: an edit that lets only a well-formed number into
// its text, whatever is typed, pasted, cut, deleted or set by the program.
#include <QLineEdit>
#include <QLocale>

namespace organiser {

class CNumericEdit : public QLineEdit {
public:
    explicit CNumericEdit(QWidget* parent = nullptr, int wholeDigits = 9, int decimals = 4);

    // At most that many characters typed or pasted; a leading sign does not count, so
    // toggling the sign never costs a numeral. 0 = no limit.
    void SetLimit(int characters);
    // The sign, decimal point and group separator of a locale ('-', '.', ',' where it has none).
    void UseLocale(const QLocale& locale);
    // The text brought into valid form.
    QString GetValidText() const { return ValidText(text()); }
    QString ValidText(const QString& text) const;

    QChar NegativeSign() const { return negative_; }
    QChar DecimalPoint() const { return point_; }
    QChar GroupSeparator() const { return group_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // False when the character was refused.
    bool TypeCharacter(QChar c, QKeyEvent* event);
    void Overwrite(int at, QChar c);
    void Revalidate();
    // The line's own length limit for a text: the limit, one more with a sign in front.
    void FitLimit(const QString& forText);

    int wholeDigits_;
    int decimals_;
    bool negativeAllowed_ = true;
    QChar negative_{'-'};
    QChar point_{'.'};
    QChar group_{','};
    bool validating_ = false;
    int limit_ = 0;
};

}  // namespace organiser
