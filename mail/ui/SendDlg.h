#pragma once
// "Send me to a friend...": who gets the mail, its subject and a short text. Send is
// possible only while the to field looks like an address (an "@" and a ".").
#include "app/Translatable.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mail {

class CSendDlg : public QDialog, public app::CTranslatable {
public:
    static constexpr int kSubjectLimit = 150;
    static constexpr int kToLimit = 250;
    static constexpr int kTextLimit = 500;

    explicit CSendDlg(QWidget* parent, const std::string& subject);

    // The fields as core strings; the to field with every "," taken as ";" once Send was pressed.
    std::string Subject() const { return subject_; }
    std::string To() const { return to_; }
    std::string Text() const { return text_; }

    QLineEdit* SubjectEdit() const { return subjectEdit_; }
    QLineEdit* ToEdit() const { return toEdit_; }
    QPlainTextEdit* TextEdit() const { return textEdit_; }
    QPushButton* SendButton() const { return send_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

private:
    void LimitText();

    QLineEdit* subjectEdit_ = nullptr;
    QLineEdit* toEdit_ = nullptr;
    QPlainTextEdit* textEdit_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::string subject_;
    std::string to_;
    std::string text_;
};

}  // namespace mail
