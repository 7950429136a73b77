#pragma once

#include <QProxyStyle>

// The geometry and drawing of thin scroll bars; every other question goes to the application's style.
class ThinScrollBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The one instance, made on first use and owned by the application.
    static ThinScrollBarStyle* Instance();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& point,
                                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    explicit ThinScrollBarStyle(QStyle* base);
};
