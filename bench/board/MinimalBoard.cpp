// The peer for the board's start-up and idle-cost measurements: one frameless, top-most
// 517 x 407 window that repaints a 351 x 13 strip every 60 ms, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setFixedSize(517, 407);
        connect(&timer_, &QTimer::timeout, this, [this] {
            --x_;
            if (x_ < -400) x_ = 351;
            update(44, 362, 351, 13);
        });
        timer_.start(60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(48, 127, 72));
        p.setPen(Qt::white);
        p.drawText(QRect(44 + x_, 362, 600, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   "Headline one  +++  Headline two  +++");
    }

private:
    QTimer timer_;
    int x_ = 351;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w;
    w.show();
    return app.exec();
}
