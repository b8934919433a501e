#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>

// The pages of a document one below the other, each drawn when it comes into view. Only the
// pages in view and the last few seen are kept drawn, however many pages there are, so that a
// report of twenty thousand pages costs what the few on the screen do.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Draws a page as an image of the size asked for, in device pixels.
    using PageDrawer = std::function<QImage(int page, const QSize &size)>;
    enum class Fit { Width, Page, None };

    explicit ReportPageView(QWidget *parent = nullptr);

    // The pages to show: how many, the paper's size, and what draws them. Forgets the pages
    // drawn so far.
    void setPages(int count, const QSizeF &paperMm, PageDrawer drawer);

    int pageCount() const { return count; }
    // The page in the middle of the view, or the one last asked for while the view stays there.
    int currentPage() const { return current; }
    void showPage(int page);

    // 1 shows the paper at its size on the screen.
    qreal zoom() const { return scale; }
    Fit fit() const { return fitting; }
    void setFit(Fit fit);
    void zoomIn();
    void zoomOut();

signals:
    void currentPageChanged(int page);
    // The zoom, or the way it is fitted to the view, changed.
    void zoomChanged(qreal zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize pageSize() const;
    int pageStep() const { return pageSize().height() + Gap; }
    QRect pageRect(int page) const;
    void setZoom(qreal zoom, Fit fit);
    void updateScrollBars();
    void followScroll();
    const QImage &pageImage(int page);

    static constexpr int Gap = 16;

    int count = 0;
    QSizeF paper;
    PageDrawer draw;
    qreal scale = 1;
    Fit fitting = Fit::Width;
    int current = 0;
    // Set while the view stays where showPage put it.
    bool placed = false;
    // Set while the view moves itself, rather than the user moving it.
    bool moving = false;

    struct Drawn
    {
        int page;
        QImage image;
    };
    // Most recently shown first.
    QList<Drawn> drawn;
};
