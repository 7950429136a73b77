#include "Styles/Theme.h"

#include "Controls/IconFont.h"
#include "Styles/ApplicationStyleSheet.h"
#include "Themes/StyleBehaviour.h"
#include "Themes/ThemeFonts.h"
#include "Themes/ThemePalette.h"
#include "Themes/ThemeRegistry.h"

#include <QApplication>
#include <QStyleFactory>

void Theme::Apply(QApplication& application)
{
    // Missing fonts leave their families to the default font; the look applies all the same.
    ThemeFonts::Load();
    IconFont::Load();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(ThemePalette::Create(ThemeRegistry::Instance()));
    application.setStyleSheet(ApplicationStyleSheet::Generate());
    StyleBehaviour::Install();
}
