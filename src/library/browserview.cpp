/*
 * Holds the one installed browser factory in a function-local static, written by setBrowserFactory
 * and read by browserFactory.
 */
#include "library/browserview.h"

namespace tv {
namespace {
BrowserFactory& installed() {
    static BrowserFactory factory;
    return factory;
}
}  // namespace

void setBrowserFactory(BrowserFactory factory) { installed() = std::move(factory); }
const BrowserFactory& browserFactory() { return installed(); }

}  // namespace tv
