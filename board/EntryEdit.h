#pragma once
// The board's multi-line entry edit: transparent over the skin, Enter makes a new line,
// and the text can be limited to a number of characters.
#include <QTextEdit>

namespace board {

class EntryEdit : public QTextEdit {
public:
    explicit EntryEdit(QWidget* parent = nullptr);
    // What is typed or pasted beyond the limit is refused where it comes in; the text that
    // was there stays whole. A longer text already there keeps its beginning.
    void SetLimit(int characters);
    int Limit() const { return limit_; }

private:
    int Length() const;
    void RefuseOverflow();
    int limit_ = 0;  // 0 = none
    bool enforcing_ = false;
    int changedAt_ = 0;  // where the last change put characters in, and how many
    int added_ = 0;
};

}  // namespace board
