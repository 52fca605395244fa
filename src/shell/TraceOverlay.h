#pragma once
// Texts the main window's tick draws over its client area: the frame trace,
// the continuous-test notice and the bus controller's time partition. They
// stay until the window is invalidated, as text drawn on a window does.
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <vector>

class TraceOverlay : public QWidget {
public:
    struct Text {
        QPoint pos;       // client coordinates of the text's top left corner
        QColor colour;
        QString text;
    };

    // Covers the whole of parent and follows its size.
    explicit TraceOverlay(QWidget* parent);

    void DrawText(int x, int y, const QString& text, const QColor& colour = Qt::black);
    // Invalidates the window: every drawn text is gone.
    void Clear();
    const std::vector<Text>& Texts() const { return texts_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<Text> texts_;
};
