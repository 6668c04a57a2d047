#pragma once

class QVBoxLayout;
class QWidget;

// Lays a page of the main window out in a frameless scroll area that fills
// it, and hands back the layout of the scrolled content. While the window
// is large enough the content takes the page's whole size (its stretching
// parts, such as a picture, grow and shrink with it); in a window smaller
// than the content's minimum the content keeps that minimum and scrolls, so
// the page never makes the window larger. Widgets made with the page as
// their parent move into the content when added to the layout; overlays
// kept on the page itself stay above it.
QVBoxLayout* scrollingPageLayout(QWidget* page);
