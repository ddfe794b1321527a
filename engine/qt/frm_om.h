// frmOm: the engine's About box.
//
// Shows the title, the version line, the publisher's name, web address and
// mail address (both links), the icon and the logo; OK or Escape close it,
// "System Info..." starts the system-information program. The links and the
// button reach the outside world only through the PlatformServices given.

#ifndef PYSSLOARKIV_QT_FRM_OM_H_
#define PYSSLOARKIV_QT_FRM_OM_H_

#include <QDialog>
#include <QString>
#include <string>

#include "dialoger/utgivare.h"

namespace pyssloarkiv {

class PlatformServices;

class FrmOm : public QDialog {
  Q_OBJECT

 public:
  static inline const QString kIkonResurs =
      QStringLiteral(":/pyssloarkiv/ikon.svg");
  static inline const QString kLoggaResurs =
      QStringLiteral(":/pyssloarkiv/logga.svg");

  // A form titled `AppTitel` (the engine's title when empty), centred on
  // `agare`. Show it with exec().
  FrmOm(PlatformServices& tjanster, const std::string& AppTitel,
        QWidget* agare = nullptr,
        const Utgivare& utgivare = Utgivare::FranMiljo());

  // Opens the publisher's web page (empty text), the web address or the
  // mail address given (see SupportMal).
  void Support(const QString& URLellerMail);
  // Starts the system-information program (see StartSysInfo).
  void StartSysInfo();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // `twips` as pixels on this screen (1440 twips to the inch).
  int Px(int twips) const;
  void Placera(QWidget* w, int vanster, int topp, int bredd, int hojd);

  PlatformServices& tjanster_;
  Utgivare utgivare_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_FRM_OM_H_
