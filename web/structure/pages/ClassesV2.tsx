import { TitledPage } from '../../app/components/PageFrame';

export function ClassesV2() {
  return <TitledPage title="Classes" />;
}
