// The window's page control: tabs as low as the layout was drawn for, so the
// picture fits its page whatever height the style would give them.
#pragma once

#include <QTabWidget>

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    static constexpr int kTabHeight = 18;
};
