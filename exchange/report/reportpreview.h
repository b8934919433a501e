#pragma once

#include "exchange/report/reportcontent.h"

#include <QDialog>
#include <QPrinter>

#include <memory>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;
class ReportPageView;
class ReportRenderer;

// "打印预览": the report's pages as they will be printed, each drawn by the report's renderer
// only when it comes into view, with the page navigation and zoom of a print preview. Printing
// goes through the print dialog straight to the printer, page by page.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(ReportContent content, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    // From 0.
    int currentPage() const;
    void showPage(int page);
    // "打印...": asks for the printer and the pages, then prints them with a progress dialog
    // that can stop it between pages.
    void print();

private:
    QToolBar *setUpToolBar();
    // Shows the pages as the renderer lays them out.
    void showRenderer(std::unique_ptr<ReportRenderer> laidOut);
    QImage pageImage(int page, const QSize &size);
    void pageChanged(int page);
    void zoomChanged(qreal zoom);

    ReportContent content;
    QPrinter printer;
    std::unique_ptr<ReportRenderer> renderer;
    ReportPageView *view;
    QAction *previousAction;
    QAction *nextAction;
    QSpinBox *pageNumber;
    QLabel *pageTotal;
    QLabel *zoomText;
};
