#pragma once
// The high-score list of one playing mode (template 140) and the name question (template
// 167). The data is read when the dialog object is made and written back when it goes.
#include "puzzle/HighScoreData.h"

#include <QDialog>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace puzzle {

// Opens from the centre and fades out, as the list and the name question do; the effects run
// from the event loop. The dialog ends (hidden, its result reported) once the fade is over.
class CEffectDialog : public QDialog {
public:
    using QDialog::QDialog;
    // A second end while the fade of the first runs changes nothing; the end of the session
    // ends it at once.
    void done(int result) override;

protected:
    // However the dialog is shown (open(), exec()), it opens from the centre.
    void showEvent(QShowEvent* event) override;

private:
    bool fading_ = false;
};

class CHighScoreDlg : public CEffectDialog {
public:
    CHighScoreDlg(QWidget* parent, int mode);
    ~CHighScoreDlg() override;

    CHighScoreData& Data() { return data_; }
    // Game over: asks for a name when the score enters the list, enters it (Cancel keeps
    // the preset name) and opens the list, which shows while the call returns. False when the
    // score did not qualify.
    bool EnterScore(std::uint32_t moves, int mode);
    // The list of the shown mode, as the dialog shows it.
    void Fill();
    QTreeWidget* List() const { return list_; }

    // "%m/%d/%Y %H:%M" for English users, "%d.%m.%Y %H:%M" for everyone else.
    static std::string FormatDate(std::int64_t date, int languageCode);

    // Tests: answers the name question instead of showing it.
    using NameAsker = std::function<bool(std::string& name)>;
    void SetNameAsker(NameAsker asker) { asker_ = std::move(asker); }
    // Tests: the list is filled but not opened.
    void SetShowModally(bool show) { showModally_ = show; }

private:
    CHighScoreData data_;
    CHighScoreData::FileState fileState_ = CHighScoreData::FileState::Missing;
    QTreeWidget* list_ = nullptr;
    QLabel* modeName_ = nullptr;
    NameAsker asker_;
    bool showModally_ = true;
};

class CNameDlg : public CEffectDialog {
public:
    static constexpr int kMaxName = 22;
    CNameDlg(QWidget* parent, const std::string& preset);
    std::string Name() const;
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

}  // namespace puzzle
