import { TitledPage } from '../../app/components/PageFrame';

export function ParentsV2() {
  return <TitledPage title="Parents" />;
}
