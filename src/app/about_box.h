#pragma once

#include <QDialog>

class QLabel;

namespace ks {

// The about box: the logo, the product and its version, a link to the maker's home page
// and the outside software the program is built on, each linked to its site.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const QString& homePage, QWidget* owner);

    QLabel* HomePageLink() const { return m_homePageLink; }
    QLabel* Acknowledgements() const { return m_acknowledgements; }

private:
    QLabel* m_homePageLink;
    QLabel* m_acknowledgements;
};

}  // namespace ks
