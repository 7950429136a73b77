/*
 * Fills a dialog from top to bottom with a logo and version row and three read-only text areas,
 * then loads the areas from text files. The constructor does it all in one pass: AddTextArea makes
 * an area, and the Read methods fill the areas through ReadText, so the areas must exist before
 * the first read. A file that can't be found or opened leaves its area empty and the dialog still
 * opens.
 */
#include "app/AboutDialogView.h"

#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Themes/SelectableTextBlock.h"
#include "Themes/Separator.h"
#include "Views/PanelParts.h"
#include "app/ApplicationIcon.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

Separator* MakeSeparator(const char* styleClass, QWidget* parent)
{
    auto* separator = new Separator(parent);
    StyleClass::Add(*separator, QString::fromLatin1(styleClass));
    return separator;
}

// The format is set to plain before the text, so markup characters show as typed. A null style
// class leaves the label unstyled, which AddTextArea uses for its spacer line.
QLabel* Text(const QString& text, const char* styleClass, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (styleClass)
        StyleClass::Add(*label, QString::fromLatin1(styleClass));
    return label;
}

} // namespace

AboutDialogView::AboutDialogView(AboutDialogViewModel* viewModel, QWidget* owner)
    : DialogWindow(QStringLiteral("About Orvanta"), 600, owner, 500), _viewModel(viewModel)
{
    // The dialog takes the view model as its child, so the two are deleted together. _viewModel is
    // a QPointer and turns null if the view model goes sooner.
    if (viewModel)
        viewModel->setParent(this);
    StackPanel* items = Content();

    auto* title = new QWidget(items);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto* logo = new QLabel(title);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setFixedSize(60, 60);
    logo->setPixmap(ApplicationIcon::Icon().pixmap(60, 60));
    titleLayout->addWidget(logo, 0, Qt::AlignVCenter);
    titleLayout->addSpacing(15);
    auto* names = new QVBoxLayout();
    names->setSpacing(5);
    auto* name = new SelectableTextBlock(QStringLiteral("Orvanta"), title);
    QFont large = name->font();
    large.setPixelSize(25);
    large.setWeight(QFont::Bold);
    name->setFont(large);
    names->addWidget(name);
    auto* versionRow = new QHBoxLayout();
    auto* version = new SelectableTextBlock(QString::fromLatin1(Version), title);
    version->setObjectName(QStringLiteral("Version"));
    PanelParts::SetOpacity(*version, 0.75);
    versionRow->addWidget(version);
    versionRow->addWidget(MakeSeparator(StyleClass::Dialog_Separator_Small, title));
    versionRow->addStretch();
    names->addLayout(versionRow);
    // The stretch gives the names all the width that the fixed-size logo leaves.
    titleLayout->addLayout(names, 1);
    items->AddWidget(title);

    items->AddWidget(MakeSeparator(StyleClass::Dialog_Separator_Large, items));
    items->AddWidget(MakeSeparator(StyleClass::Dialog_Separator_Large, items));
    AddHeader(QStringLiteral("Information"));
    _license = AddTextArea(QStringLiteral("License"));
    items->AddWidget(MakeSeparator(StyleClass::Dialog_Separator_Large, items));
    AddHeader(QStringLiteral("Acknowledgements"));
    _attribFonts = AddTextArea(QStringLiteral("Fonts"));
    _attribSoftware = AddTextArea(QStringLiteral("Third Party Libraries"));
    _license->setObjectName(QStringLiteral("License"));
    _attribFonts->setObjectName(QStringLiteral("AttribFonts"));
    _attribSoftware->setObjectName(QStringLiteral("AttribSoftware"));

    connect(AddButton(QStringLiteral("OK")), &QPushButton::clicked, this, &QDialog::accept);

    ReadLicenseAgreement();
    ReadAttribFonts();
    ReadAttribSoftware();
}

QPlainTextEdit* AboutDialogView::AddTextArea(const QString& heading)
{
    StackPanel* items = Content();
    items->AddWidget(Text(heading, StyleClass::Dialog_TextBlock_Header2, items));
    auto* area = new QPlainTextEdit(items);
    area->setReadOnly(true);
    // Lines keep the breaks of the file; a line wider than the area is reached with the horizontal
    // scroll bar.
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->document()->setDocumentMargin(10);
    area->setFixedHeight(200); // a text longer than that scrolls inside its area
    items->AddWidget(area);
    items->AddWidget(Text(QStringLiteral(" "), nullptr, items));
    return area;
}

void AboutDialogView::ReadLicenseAgreement()
{
    _license->setPlainText(ReadText(QStringLiteral("LicenseAgreement.txt")));
}

void AboutDialogView::ReadAttribFonts()
{
    _attribFonts->setPlainText(ReadText(QStringLiteral("AttributionsFonts.txt")));
}

void AboutDialogView::ReadAttribSoftware()
{
    _attribSoftware->setPlainText(ReadText(QStringLiteral("AttributionsSoftware.txt")));
}

// Only the end of the name is compared, and case counts: "Fonts-LicenseAgreement.txt" would match
// "LicenseAgreement.txt", while "licenseagreement.txt" would not.
QString AboutDialogView::ReadText(const QString& suffix, const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (name.endsWith(suffix))
            found.append(name);
    }
    if (found.size() != 1)
        return {};
    QFile file(folder + QLatin1Char('/') + found.first());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Looks for a byte-order mark at the start of the data. Bytes FF FE followed by text select
    // little-endian UTF-16, for example; a file that starts straight with ASCII letters has no
    // mark and is read as UTF-8.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    // A mark still present after decoding would sit as an invisible character before the first
    // letter of the area.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
