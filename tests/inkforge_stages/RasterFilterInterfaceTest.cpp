#include "inkforge/rasterfilter/CopyRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"

#include <gtest/gtest.h>

using namespace inkforge::rasterfilter;

TEST(PageConfiguration, PageNumberIsIndexPlusOne)
{
    PageConfiguration configuration;
    EXPECT_EQ(1u, configuration.GetPageNumber());
    configuration.SetPageNumber(5);
    EXPECT_EQ(4u, configuration.GetPageIndex());
}
