#pragma once

#include "app/AboutDialogViewModel.h"
#include "app/DialogWindow.h"

#include <QPointer>

class QPlainTextEdit;

// The "About Orvanta" window: the logo, name and version, the licence agreement and the
// acknowledgements of the fonts and libraries, each text in an area of its own.
class AboutDialogView : public DialogWindow
{
    Q_OBJECT

public:
    static constexpr const char* Version = "1.0.4";
    static constexpr const char* ResourceFolder = ":/assets";

    AboutDialogView(AboutDialogViewModel* viewModel, QWidget* owner);

    QPlainTextEdit* License() const { return _license; }
    QPlainTextEdit* AttribFonts() const { return _attribFonts; }
    QPlainTextEdit* AttribSoftware() const { return _attribSoftware; }

    void ReadLicenseAgreement();
    void ReadAttribFonts();
    void ReadAttribSoftware();

    // The text of the one file in `folder` whose name ends with `suffix`, decoded by its byte-order
    // mark (UTF-8 without one) and without the mark; empty when no file or several match.
    static QString ReadText(const QString& suffix, const QString& folder = QString::fromLatin1(ResourceFolder));

private:
    QPlainTextEdit* AddTextArea(const QString& heading);

    QPointer<AboutDialogViewModel> _viewModel;
    QPlainTextEdit* _license = nullptr;
    QPlainTextEdit* _attribFonts = nullptr;
    QPlainTextEdit* _attribSoftware = nullptr;
};
