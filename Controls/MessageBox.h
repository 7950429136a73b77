#pragma once

#include <QBrush>
#include <QDialog>
#include <QFuture>
#include <QString>
#include <QUrl>
#include <cstdint>

class QLabel;
class QWidget;

// The modal message window: a title, an icon, a text whose first word beginning with "www." becomes a
// link, and a row of buttons. Show returns at once a future that completes with the button pressed, or
// the button set's default when the window is closed otherwise.
class MessageBox : public QDialog
{
    Q_OBJECT

public:
    enum class MessageBoxButtons : std::int32_t { Ok = 0, OkCancel = 1, YesNo = 2, YesNoCancel = 3, Dismiss = 4 };
    enum class MessageBoxIcon : std::int32_t { None = 0, Information = 1, Warning = 2, Error = 3 };
    enum class MessageBoxResult : std::int32_t { Ok = 0, Cancel = 1, Yes = 2, No = 3 };
    Q_ENUM(MessageBoxButtons)
    Q_ENUM(MessageBoxIcon)
    Q_ENUM(MessageBoxResult)

    // The text split around its link. Without a link (or when the word makes no valid address) the whole
    // text is TextBeforeURL.
    struct LinkedText
    {
        QString TextBeforeURL;
        QString LinkText;
        QUrl URL;
        QString TextAfterURL;

        bool HasLink() const { return URL.isValid(); }
    };

    // With a parent the window is modal to it; without one it stays on top and is not modal. Without
    // `linkAddress` the text is shown as it stands, no word becoming a link (for texts from files or users).
    static QFuture<MessageBoxResult> Show(QWidget* parent, const QString& title, const QString& text,
                                          MessageBoxButtons buttons, MessageBoxIcon icon, bool linkAddress = true);

    // The widest the text runs before it wraps, unless one word of it is wider.
    static constexpr int MaximumTextWidth = 480;

    static LinkedText SplitLink(const QString& text);
    static QString GetMessageIconText(MessageBoxIcon icon);
    // No brush (Qt::NoBrush) for an icon without a colour.
    static QBrush GetMessageIconColour(MessageBoxIcon icon);

    QLabel* Title = nullptr;
    QLabel* MessageIcon = nullptr;
    QLabel* Text = nullptr;
    QWidget* Buttons = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct CallState;

    explicit MessageBox(QWidget* parent);
    void SetText(const QString& text, bool linkAddress);
    // Wraps the text at MaximumTextWidth (or its widest word), within the screen's width.
    void FitText(const QString& text);
};
