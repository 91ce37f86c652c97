// The program's one window: three inputs, Generate, Close, Help and a picture.
#pragma once

#include <QWidget>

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
    // F1, from anywhere in the window: the guide installed with the program.
    void OpenGuide();

    // The inputs of the last generation; HasBase is kept between commands.
    classgen::TTemplateInputs Inputs;

    // The clock and the regional settings for "date" and "time"; the
    // settings are read from the locale anew at each generation.
    classgen::TTagEnvironment TagEnvironment;

    // The overwrite question; true only for "&Yes".
    bool AskOverwrite(const std::string& message);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using THandler = void (TForm1::*)();

    // Runs a handler inside an event of its own, so an exception it throws
    // reaches the application's error display without crossing Qt's
    // signal machinery.
    void Run(THandler handler);
    void ShowFolder();
    bool HandleKey(QObject* watched, const QKeyEvent& key);
    void ResizePageControl();
};
