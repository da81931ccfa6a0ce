// The spooltap module: serves the spool copy filter.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"
#include "spooltap/LogOutputXpsFilter.h"

namespace spooltap {

class LogOutputXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<LogOutputXpsFilter> {
};

}  // namespace spooltap

BASE_DEFINE_FILTER_MODULE(spooltap::LogOutputXpsFilterFactory, "A72DD3C3-A112-4A2A-9341-986F435AF4CC")
