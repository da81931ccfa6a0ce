// The spooltap module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/PassThroughFilter.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"

namespace spooltap {

// Passes the job on unchanged until the filter's own work is built.
class LogOutputXpsFilter : public base::xps::filterpipeline::PassThroughFilter {
};

class LogOutputXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<LogOutputXpsFilter> {
};

}  // namespace spooltap

BASE_DEFINE_FILTER_MODULE(spooltap::LogOutputXpsFilterFactory, "A72DD3C3-A112-4A2A-9341-986F435AF4CC")
