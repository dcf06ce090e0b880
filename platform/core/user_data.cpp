// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/user_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "platform/core/paths.h"

namespace quserdata {
namespace {

// Copies shipped files into a user's data folder only where the user has none. Each file is read
// in 64 KiB pieces and handed to qpaths::ReplaceFile through the callback in CopyWhole.
constexpr qint64 kChunk = 64 * 1024;

bool CopyWhole(const QString& source, const std::string& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  return qpaths::ReplaceFile(target, [&in](const qpaths::ByteSink& put) {
    while (!in.atEnd()) {
      const QByteArray piece = in.read(kChunk);
      // An empty read before the end, or a piece the sink refuses, ends the callback with false,
      // so the copy counts as failed.
      if (piece.isEmpty() || !put({piece.constData(), size_t(piece.size())})) return false;
    }
    return in.error() == QFileDevice::NoError;
  });
}

}  // namespace

std::vector<std::string> FillMissing(const std::string& from, const std::string& to) {
  std::vector<std::string> failed;
  const QDir source(QString::fromLocal8Bit(from));
  for (const char* folder : kCopiedFolders) {
    QDirIterator it(source.filePath(folder), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      // The path relative to from is appended to `to` as is, so `to` must end with a separator:
      // from/langs/de.lng with `to` "/u/" gives "/u/langs/de.lng".
      const std::string target = to + source.relativeFilePath(file).toLocal8Bit().toStdString();
      if (qpaths::FileExists(target)) continue;
      if (!qpaths::ForceDirectories(qpaths::DirPart(target)) || !CopyWhole(file, target)) failed.push_back(target);
    }
  }
  return failed;
}

}  // namespace quserdata
