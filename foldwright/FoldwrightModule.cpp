// The foldwright module: serves its one filter class.
#include "base/xps/filterpipeline/DllMain.h"
#include "base/xps/filterpipeline/PassThroughPartFilter.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"

namespace foldwright {

// Passes every part on unchanged until the filter's own work is built.
class LayoutXpsFilter : public base::xps::filterpipeline::PassThroughPartFilter {
};

class LayoutXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<LayoutXpsFilter> {
};

}  // namespace foldwright

BASE_DEFINE_FILTER_MODULE(foldwright::LayoutXpsFilterFactory, "DC98BDC0-AA30-469C-86D7-AEB534498863")
