// The program's one window: three inputs, Generate, Close, Help and a picture.
#pragma once

#include <QLocale>
#include <QWidget>

#include <functional>
#include <string>

#include "ClassGen.h"
#include "ui_MainForm.h"

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Handlers, one per control event.
    void EditClassChange();
    void btnGenerateClick();
    void btnCancelClick();
    void btnHelpClick();
    void OnImageClick();

    // The inputs of the last generation; HasBase is kept between commands.
    classgen::TTemplateInputs Inputs;

    // The clock and the regional settings in force for "date" and "time".
    classgen::TTagEnvironment TagEnvironment;

    // Where the regional settings come from; tests put a fixed locale here.
    std::function<QLocale()> SystemLocale = [] { return QLocale::system(); };

    // The overwrite question; true only for "&Yes".
    bool AskOverwrite(const std::string& message);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using THandler = void (TForm1::*)();

    // Runs a handler inside an event of its own, so an exception it throws
    // reaches the application's error display without crossing Qt's
    // signal machinery.
    void Run(THandler handler);
    void ReadRegionalSettings();
    bool HandleKey(QObject* watched, const QKeyEvent& key);
    void ResizePageControl();
};
