// The page control with tabs of the height the layout was drawn for.
#include "PageControl.h"

#include <QTabBar>

namespace {

// A style sheet would do the same, but wraps the style of the tabs at a
// cost that shows in every start.
class TTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        return {QTabBar::tabSizeHint(index).width(), TPageControl::kTabHeight};
    }
};

}  // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TTabBar(this));
}
