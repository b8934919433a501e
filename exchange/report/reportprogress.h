#pragma once

class QWidget;
class ReportRenderer;

// Draws every page of a begun renderer. A report that takes longer than a moment shows a
// progress dialog whose cancel button stops it between two pages; the event loop runs between
// pages throughout, so the program keeps answering. Returns false when the user cancelled.
bool drawAllPages(ReportRenderer &renderer, QWidget *parent);
