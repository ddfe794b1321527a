// A plugin that offers an older version of the engine's factory interface:
// it loads, but the loader must refuse it with 430.
#include <QObject>
#include <QtPlugin>

namespace aldre {

class GammalFabrik {
 public:
  virtual ~GammalFabrik() = default;
  virtual int Version() const = 0;
};

}  // namespace aldre

#define GAMMAL_FABRIK_IID "se.pysslo.PyssloArkiv.Fabrik/0.9"
Q_DECLARE_INTERFACE(aldre::GammalFabrik, GAMMAL_FABRIK_IID)

namespace aldre {

class GammalPlugin : public QObject, public GammalFabrik {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID GAMMAL_FABRIK_IID)
  Q_INTERFACES(aldre::GammalFabrik)

 public:
  int Version() const override { return 0; }
};

}  // namespace aldre

#include "gammal_plugin.moc"
