// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mpris_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

namespace mpris {

namespace {

// Both adaptors are exported on this one path, and PropertiesChanged is sent from it.
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

// Whether a session bus is there to join. Without its address, libdbus would start
// one for an X display of its own accord; none is started here.
bool SessionBusNamed() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // A socket named "bus" in the runtime folder counts as a session bus even without the address
  // variable.
  return !runtime.isEmpty() && QFileInfo(QDir(runtime).filePath("bus")).exists();
}

}  // namespace

class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QStringList SupportedUriSchemes READ None)
  Q_PROPERTY(QStringList SupportedMimeTypes READ None)

 public:
  // The adaptor is a child of the bus's object_, so it is exported when Join registers object_
  // with ExportAdaptors. It dies with the bus, so bus_ never outlives what it refers to.
  RootAdaptor(QObject* object, const MprisBus& bus) : QDBusAbstractAdaptor(object), bus_(bus) {}
  bool CanQuit() const { return false; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return "Quillon"; }
  // Serves both the URI schemes and the MIME types: the player names none, and OpenUri does
  // nothing.
  QStringList None() const { return {}; }

 public slots:
  // Any command may be left unset; Run skips an empty std::function rather than calling it.
  void Raise() { Run(bus_.commands().raise); }
  void Quit() {}

 private:
  static void Run(const std::function<void()>& f) {
    if (f) f();
  }
  const MprisBus& bus_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ One)
  Q_PROPERTY(double MinimumRate READ One)
  Q_PROPERTY(double MaximumRate READ One)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ No)
  Q_PROPERTY(bool CanGoPrevious READ No)
  Q_PROPERTY(bool CanPlay READ Yes)
  Q_PROPERTY(bool CanPause READ Yes)
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)

 public:
  PlayerAdaptor(QObject* object, const MprisBus& bus) : QDBusAbstractAdaptor(object), bus_(bus) {}
  QString PlaybackStatus() const { return StatusName(bus_.session().status()); }
  QVariantMap Metadata() const { return bus_.session().Metadata(); }
  double Volume() const { return bus_.session().volume() / 100.0; }
  // Does not touch the session. It hands the window a clamped percent through setVolume; for
  // example, a client's 0.456 arrives as 46.
  void SetVolume(double volume) {
    if (bus_.commands().setVolume) bus_.commands().setVolume(PercentOf(volume));
  }
  // A live stream has no position to tell.
  qlonglong Position() const { return 0; }
  double One() const { return 1.0; }
  bool Yes() const { return true; }
  bool No() const { return false; }

 public slots:
  void Play() { Run(bus_.commands().play); }
  void Pause() { Run(bus_.commands().pause); }
  // The choice is made from the present status: Playing pauses, while Paused or Stopped plays.
  void PlayPause() { Run(bus_.session().PlayPausePauses() ? bus_.commands().pause : bus_.commands().play); }
  void Stop() { Run(bus_.commands().stop); }
  // A channel has no next, previous or place to seek to.
  void Next() {}
  void Previous() {}
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString&) {}

 signals:
  void Seeked(qlonglong position);

 private:
  static void Run(const std::function<void()>& f) {
    if (f) f();
  }
  const MprisBus& bus_;
};

// object_ is the bus's child, so it and both adaptors are deleted with the bus.
MprisBus::MprisBus(const MediaSession& session, Commands commands, QObject* parent)
    : QObject(parent), session_(session), commands_(std::move(commands)), object_(new QObject(this)) {
  new RootAdaptor(object_, *this);
  new PlayerAdaptor(object_, *this);
}

// Leave reads session_.BusName(), so the session must still exist when the bus is destroyed.
MprisBus::~MprisBus() { Leave(); }

void MprisBus::Update(const QStringList& changed) {
  // A stopped session leaves the bus, whatever changed names.
  if (session_.status() == Status::kStopped) {
    Leave();
    return;
  }
  // A fresh join announces nothing, because clients read every property when the name appears.
  // There is also nothing to send for an empty list, or when the join failed (no connection).
  if (Join() || changed.isEmpty() || !connection_) return;
  QVariantMap values;
  // Each changed name is sent with its present value; for example, {"Volume"} at volume 46 sends
  // Volume = 0.46.
  for (const QString& name : changed) values[name] = session_.Property(name);
  QDBusMessage signal = QDBusMessage::createSignal(kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
  // The arguments are the interface, the changed values and the invalidated names, which stay
  // empty because every value is sent.
  signal << QString(kPlayerInterface) << values << QStringList();
  connection_->send(signal);
}

bool MprisBus::Join() {
  // Nothing is done when already joined or when there is no session bus to reach.
  if (connection_ || !SessionBusNamed()) return false;
  const QString name = session_.BusName();
  // The bus name is also the Qt connection's name, so each window has a connection of its own and
  // disconnectFromBus can find it again by name.
  QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  if (!connection.isConnected()) {
    // Qt keeps a named connection even when it failed; dropping it lets a later Join try anew.
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  if (!connection.registerObject(kPath, object_, QDBusConnection::ExportAdaptors) ||
      !connection.registerService(name)) {
    // Undoes the object's export before dropping the connection, so a failed join leaves nothing
    // registered.
    connection.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  // Set only after the object and the name are both registered, so OnBus is true only for a
  // complete join.
  connection_ = connection;
  return true;
}

void MprisBus::Leave() {
  if (!connection_) return;
  // slot_ never changes, so this is the same name Join registered and connected under.
  const QString name = session_.BusName();
  connection_->unregisterService(name);
  connection_->unregisterObject(kPath);
  // Drops this copy of the connection before disconnectFromBus closes it by name.
  connection_.reset();
  QDBusConnection::disconnectFromBus(name);
}

}  // namespace mpris

#include "mpris_bus.moc"
