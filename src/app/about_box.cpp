/*
 * Builds a fixed-size dialog by absolute placement: a scaled logo, a product line carrying
 * KS_VERSION, a link to the home page passed in, the acknowledgements list and a default OK button
 * that accepts. Both link labels hand activated links to LinkOpener::OpenLink, and the two label
 * pointers are kept so the header's getters can return them. The acknowledgements and OK button
 * are placed from the dialog's fixed height and width, so setFixedSize must run before them.
 */
#include "app/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "app/link_opener.h"

namespace ks {
namespace {

const char* const kAcknowledgements =
    "<b>Acknowledgements:</b>"
    "<ul style=\"margin-left: 0px; -qt-list-indent: 1;\">"
    "<li><small><a href=\"https://www.qt.io/\">Qt</a>, the user-interface toolkit</small></li>"
    "<li><small><a href=\"https://curl.se/libcurl/\">libcurl</a>, for HTTP and FTP"
    "</small></li>"
    "<li><small><a href=\"https://www.sqlite.org/\">SQLite</a>, the engine catalogue's "
    "database</small></li>"
    "<li><small><a href=\"https://libzip.org/\">libzip</a>, for the script archives"
    "</small></li>"
    "<li><small><a href=\"https://zlib.net/\">zlib</a>, for compressed pages</small></li>"
    "</ul>";

// The label only reports clicks: with LinksAccessibleByMouse and no external-link opening,
// linkActivated fires and the lambda passes the target to LinkOpener::OpenLink.
QLabel* LinkLabel(const QString& html, QWidget* parent) {
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label itself is the connection's context object, so the connection ends when the label
    // is destroyed.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& target) { LinkOpener::OpenLink(target); });
    return label;
}

}  // namespace

AboutBox::AboutBox(const QString& homePage, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("TAboutBox");
    setWindowTitle("About Quorvane");
    // Later geometry is computed from width() and height(), which are only 289 and 313 once this
    // has run.
    setFixedSize(289, 313);

    auto* logo = new QLabel(this);
    logo->setGeometry(1, 1, 206, 35);
    logo->setPixmap(QPixmap(":/kestrel-scout-logo.png"));
    logo->setScaledContents(true);
    logo->setAlignment(Qt::AlignCenter);

    auto* product =
        new QLabel(QString("<b>Kestrel Scout</b> %1<br>Where a site ranks in search engines.")
                       .arg(KS_VERSION),
                   this);
    product->setGeometry(8, 40, 273, 40);

    // The address is HTML-escaped so quotes or ampersands in it cannot break the href attribute;
    // the tooltip shows it unescaped.
    m_homePageLink = LinkLabel("<p align=\"center\"><a href=\"" + homePage.toHtmlEscaped() +
                                   "\">Quorvane Home Page</a></p>",
                               this);
    m_homePageLink->setObjectName("homePageLink");
    m_homePageLink->setGeometry(150, 84, 130, 16);
    m_homePageLink->setToolTip(homePage);

    // The bottom 41 pixels are kept for the button; the 144-pixel list sits just above, at y = 313
    // - 41 - 144 = 128, with width 289 - 16 = 273.
    constexpr int kButtonPanel = 41, kListHeight = 84 + 60;
    m_acknowledgements = LinkLabel(kAcknowledgements, this);
    m_acknowledgements->setObjectName("acknowledgements");
    m_acknowledgements->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_acknowledgements->setGeometry(8, height() - kButtonPanel - kListHeight, width() - 16,
                                    kListHeight);

    auto* ok = new QPushButton("OK", this);
    // Centred horizontally: x = (289 - 75) / 2 = 107, y = 313 - 41 + 8 = 280.
    ok->setGeometry((width() - 75) / 2, height() - kButtonPanel + 8, 75, 25);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centred on the primary screen's available area; if there is no screen, the dialog keeps its
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace ks
