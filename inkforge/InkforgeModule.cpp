// The inkforge module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/PassThroughFilter.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"

namespace inkforge {

// Passes the job on unchanged until the filter's own work is built.
class BrixXpsFilter : public base::xps::filterpipeline::PassThroughFilter {
};

class BrixXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<BrixXpsFilter> {
};

}  // namespace inkforge

BASE_DEFINE_FILTER_MODULE(inkforge::BrixXpsFilterFactory, "1036F640-4F13-48A7-B9AA-F7F5A67621C6")
