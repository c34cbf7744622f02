#pragma once
// Readers we did not write, icotool (icoutils) and gdk-pixbuf-thumbnailer,
// run as programs. The Windows build's tests run under Wine, where they are
// the Linux machine's own programs. Wine gives a Linux program it starts
// with CreateProcess neither a process handle nor the pipes, so they run
// through its own call for that, with standard output sent to a file; and
// they take the files by their Unix names. On Windows itself they come
// from PATH (MSYS2, for one).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace morvane::testing {

#ifdef _WIN32
namespace wine {

// One of Wine's own exports; null on Windows.
template <typename Function>
Function exported(const wchar_t* module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

inline QString unixName(const QString& file) {
  const auto toUnix = exported<char*(CDECL*)(LPCWSTR)>(L"kernel32.dll", "wine_get_unix_file_name");
  if (toUnix == nullptr) return file;
  const std::wstring native = QDir::toNativeSeparators(file).toStdWString();
  char* name = toUnix(native.c_str());
  if (name == nullptr) return file;
  const QString result = QString::fromUtf8(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

using Spawn = LONG(WINAPI*)(char* const* argv, int wait);

inline Spawn spawner() { return exported<Spawn>(L"ntdll.dll", "__wine_unix_spawnvp"); }

// Runs a Linux program found on the Linux PATH to its end; its exit status.
inline int runOnLinux(const QString& name, const QStringList& args, const QString& outFile) {
  QStringList command{"/bin/sh", "-c", "out=$1; shift; exec \"$@\" >\"$out\"", "sh", unixName(outFile), name};
  command += args;
  std::vector<QByteArray> utf8;
  for (const QString& word : command) utf8.push_back(word.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : utf8) argv.push_back(word.data());
  argv.push_back(nullptr);
  return static_cast<int>(spawner()(argv.data(), 1));
}

}  // namespace wine
#endif

// A file named in a reader's arguments.
inline QString readerPath(const QString& file) {
#ifdef _WIN32
  return wine::unixName(file);
#else
  return file;
#endif
}

// Runs a reader to its end; failing to start it or a non-zero exit is a
// test failure. Its standard output goes to out.
inline bool runReader(const QString& name, const QStringList& args, QString* out = nullptr) {
#ifdef _WIN32
  if (wine::spawner() != nullptr) {
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out"));
    const int status = wine::runOnLinux(name, args, output);
    if (status != 0) ADD_FAILURE() << name.toStdString() << " failed: exit status " << status;
    QFile file(output);
    if (out != nullptr) *out = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return status == 0;
  }
#endif
  QProcess process;
  process.start(name, args);
  const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  if (!ok)
    ADD_FAILURE() << name.toStdString() << " failed: " << process.errorString().toStdString() << " "
                  << process.readAllStandardError().toStdString();
  if (out != nullptr) *out = QString::fromUtf8(process.readAllStandardOutput());
  return ok;
}

}  // namespace morvane::testing
