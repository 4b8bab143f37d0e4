// The least a Qt Widgets program does to show a window: the application made, one window
// shown with a line of text in it and painted once, then the program ends. The start-up cost
// of the programs is measured against it (scripts/startcost.sh); it links nothing of ours.
// With --bare it draws no text.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// A plain window that ends the program once it has been painted.
class TFirstPaintWindow : public QWidget {
public:
    QString Text;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!Text.isEmpty()) {
            QPainter painter(this);
            painter.drawText(rect(), Qt::AlignCenter, Text);
        }
        if (!FPainted) {
            FPainted = true;
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    bool FPainted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TFirstPaintWindow window;
    window.setWindowTitle("Minimal");
    if (!(argc > 1 && QString::fromUtf8(argv[1]) == "--bare"))
        window.Text = QString::fromUtf8("Καλημέρα");
    window.show();
    return app.exec();
}
