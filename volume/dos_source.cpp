// Judging a source of the DOS-to-block conversion with the image and order readers.
#include "volume/dos_source.h"

#include "volume/order.h"

namespace volume {

DosSourceJudgement JudgeDosSource(ByteSpan file) {
  const ImageOpening opening = OpenImage(file);
  if (!opening.layout) return {};
  const ImageLayout& layout = *opening.layout;
  const OrderVerdict verdict = DetectOrder(DiskData(file, layout), layout.declaredOrder);
  if (layout.format == ImageFormat::TwoImg) return {DosSourceFinding::TwoImg, verdict.evidence, layout.dataLength};
  if (verdict.finding != OrderFinding::Block) return {};
  if (layout.dataLength == FloppyBytes) {
    return {DosSourceFinding::BlockOrderFloppy, verdict.evidence, layout.dataLength};
  }
  return {DosSourceFinding::OtherSizeVolume, verdict.evidence, layout.dataLength};
}

}  // namespace volume
