#pragma once
// The board's multi-line entry edit: transparent over the skin, Enter makes a new line,
// and the text can be limited to a number of characters.
#include <QTextEdit>

namespace board {

class EntryEdit : public QTextEdit {
public:
    explicit EntryEdit(QWidget* parent = nullptr);
    void SetLimit(int characters);
    int Limit() const { return limit_; }

private:
    void Enforce();
    int limit_ = 0;  // 0 = none
    bool enforcing_ = false;
};

}  // namespace board
