#pragma once

#include "Controls/CachedPicture.h"

#include <QLabel>

// A label of plain text without a frame for a reading that is laid over the spectrum: it looks as a
// QLabel does, and lays its text out only when the text, its font, colour, size or alignment change,
// not at every frame drawn beneath it.
class ReadoutLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ReadoutLabel(const QString& text = QString(), QWidget* parent = nullptr);

    const CachedPicture& Picture() const { return _picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CachedPicture _picture;
};
