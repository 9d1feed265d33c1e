#pragma once
// A font that keeps its LOGFONT-style description beside the usable font. Every setter
// changes one field and makes the font again from the description.
#include <QFont>
#include <string>

namespace app {

struct LogFontFields {
    int height = -12;  // negative: character height in pixels
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    unsigned char italic = 0;
    unsigned char underline = 0;
    unsigned char strikeOut = 0;
    unsigned char charSet = 0;
    unsigned char outPrecision = 0;
    unsigned char clipPrecision = 0;
    unsigned char quality = 4;  // antialiased
    unsigned char pitchAndFamily = 18;
    std::string faceName = "Times New Roman";
};

class CLogFont {
public:
    CLogFont();

    int SetHeight(int height);  // returns the previous height
    int SetWeight(int weight);  // returns the previous weight
    void SetFaceName(const std::string& face);
    unsigned char SetUnderline(unsigned char underline);  // returns the previous value
    // Weight 700 or 400; true when the previous weight was 500 or more.
    bool SetBold(bool bold);

    const LogFontFields& Fields() const { return fields_; }
    const QFont& Font() const { return font_; }

private:
    void Create();
    LogFontFields fields_;
    QFont font_;
};

}  // namespace app
