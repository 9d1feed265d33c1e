#pragma once
// The panel's counter display: a number, a playing time or a pair of numbers, one bold
// line centred on a coloured face.
#include "skin/ColorRef.h"

#include <QWidget>
#include <cstdint>
#include <string>

namespace puzzle {

class CCounterStatic : public QWidget {
public:
    enum Mode { kNumber = 0, kTime = 1, kPair = 2 };

    explicit CCounterStatic(QWidget* parent = nullptr);

    void SetMode(Mode mode) {
        mode_ = mode;
        Changed();
    }
    // A zero-padded number n figures wide.
    void SetWidth(int figures);
    void SetNumber(int value);
    void SetTime(std::int64_t seconds);
    void SetPair(int first, int second);
    void SetColours(skin::COLORREF background, skin::COLORREF text);

    std::string Text() const;
    // "%D" days, "%H" "%M" "%S" two figures each, "%%" a percent sign.
    static std::string FormatTime(std::int64_t seconds, const std::string& format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Shown again, and read out as the counter's name by a screen reader.
    void Changed();

    std::string format_ = "%05d";
    std::int64_t time_ = 0;
    int second_ = 0;
    int first_ = 0;
    Mode mode_ = kNumber;
    skin::COLORREF background_ = skin::RGB(255, 255, 192);
    skin::COLORREF text_ = skin::RGB(0, 0, 128);
};

}  // namespace puzzle
