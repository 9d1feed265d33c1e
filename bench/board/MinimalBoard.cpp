// The peer for the board's start-up and idle-cost measurements: one frameless, top-most
// 517 x 407 window that repaints a 351 x 13 strip every 60 ms and, given a number of notes,
// that many minimal note windows after it is shown: frameless, below others, 146 x 165 with
// a cut corner, each drawing its text. A click turns its page (its face changes colour).
// Nothing else.
//   minimal_board_peer [notes]
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class Window : public QWidget {
public:
    Window() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setWindowTitle("minimal board");
        setFixedSize(517, 407);
        connect(&timer_, &QTimer::timeout, this, [this] {
            --x_;
            if (x_ < -400) x_ = 351;
            update(44, 362, 351, 13);
        });
        timer_.start(60);
    }

protected:
    // A click turns the page: the face changes colour.
    void mousePressEvent(QMouseEvent*) override {
        turned_ = !turned_;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), turned_ ? QColor(40, 90, 130) : QColor(48, 127, 72));
        p.setPen(Qt::white);
        p.drawText(QRect(44 + x_, 362, 600, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   "Headline one  +++  Headline two  +++");
    }

private:
    QTimer timer_;
    int x_ = 351;
    bool turned_ = false;
};

class Note : public QWidget {
public:
    Note(int i, const QRegion& shape) : text_(QString("Note %1\nsecond line").arg(i)) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
        setWindowTitle(QString("minimal note ID:%1").arg(i));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(146, 165);
        setMask(shape);
        move(100 + i % 700, 100 + i % 500);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 236, 140));
        p.drawText(QRect(20, 50, 110, 100), Qt::TextWordWrap, text_);
    }

private:
    QString text_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int notes = argc > 1 ? std::max(0, std::atoi(argv[1])) : 0;
    Window w;
    w.show();
    std::vector<std::unique_ptr<Note>> open;
    QRegion shape(0, 0, 146, 165);
    shape -= QRegion(QPolygon({QPoint(146, 130), QPoint(146, 165), QPoint(111, 165)}));
    QTimer::singleShot(0, [&] {
        for (int i = 1; i <= notes; ++i) {
            open.push_back(std::make_unique<Note>(i, shape));
            open.back()->show();
        }
    });
    return app.exec();
}
