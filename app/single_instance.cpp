// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>
#include <sys/un.h>
#include <unistd.h>

#include "app/window_places.h"
#include "platform/core/registry.h"

namespace {

// What a later start sends, and the running program's answer.
constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";
constexpr qsizetype kMostPath = sizeof(sockaddr_un::sun_path);
constexpr qint64 kMostRequest = 64;

}  // namespace

QString SingleInstance::SocketName() {
  const QByteArray folder = QByteArray::fromStdString(qreg::StoreDir());
  const QString digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString inRuntime = QDir(runtime).filePath("quillon-" + digest);
  // A socket's path has room for 107 bytes; a longer one could never be listened on.
  if (!runtime.isEmpty() && QDir(runtime).exists() && inRuntime.toLocal8Bit().size() < kMostPath) return inRuntime;
  return QString("quillon-%1-%2").arg(getuid()).arg(digest);
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

bool SingleInstance::HandOver(int waitMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketName());
  if (!socket.waitForConnected(waitMs)) return false;
  socket.write(kRequest);
  socket.waitForBytesWritten(waitMs);
  // A program that took the connection is running, answer or not: a second one
  // could not listen beside it.
  socket.waitForReadyRead(waitMs);
  return true;
}

SingleInstance::Start SingleInstance::Begin() {
  if (HandOver()) return Start::kHanded;
  const QString name = SocketName();
  if (server_.listen(name)) return Start::kFirst;
  if (server_.serverError() != QAbstractSocket::AddressInUseError) return Start::kAlone;
  // Another start may have taken the name meanwhile; nobody answering means a socket
  // a crashed program left, which is taken over.
  if (HandOver(1000)) return Start::kHanded;
  QLocalServer::removeServer(name);
  return server_.listen(name) ? Start::kFirst : Start::kAlone;
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Anyone of the user's may connect: what is no request is not kept.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= kMostRequest) socket->abort();
        return;
      }
      const QByteArray request = socket->readLine(kMostRequest);
      if (request == kRequest && window_) places::BringToFront(*window_);
      socket->write(kAnswer);
      socket->disconnectFromServer();
    });
  }
}
