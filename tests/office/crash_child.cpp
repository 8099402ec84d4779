// Started by the office suite: starts an engine, prints the office process's id and then dies
// the hard way, as a crashing program would, leaving the office process to the kernel's care.
#include "office/contract_support.h"
#include "platform/office/engine_factory.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    auto engine = tv::office::createLibreOfficeEngine(QString::fromLocal8Bit(argv[1]));
    if (!engine->start()) return 3;
    for (int pid : tvtest::officeChildren()) std::printf("%d\n", pid);
    std::fflush(stdout);
    std::abort();
}
