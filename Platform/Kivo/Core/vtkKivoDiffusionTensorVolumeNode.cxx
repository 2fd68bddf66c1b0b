/*
 * Applies transforms to a tensor volume so that the tensors' directions turn with it.
 * ApplyTransform passes a transform that reduces to a matrix on to ApplyTransformMatrix; one that
 * does not is reported as an error and changes nothing. ApplyTransformMatrix lets the superclass
 * act first, then rotates each nine-component tensor in place.
 */
#include "vtkKivoDiffusionTensorVolumeNode.h"

#include "vtkKivoTransformNode.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"

vtkStandardNewMacro(vtkKivoDiffusionTensorVolumeNode);

vtkKivoNode* vtkKivoDiffusionTensorVolumeNode::CreateNodeInstance()
{
  return vtkKivoDiffusionTensorVolumeNode::New();
}

vtkKivoDiffusionTensorVolumeNode::vtkKivoDiffusionTensorVolumeNode() = default;

vtkKivoDiffusionTensorVolumeNode::~vtkKivoDiffusionTensorVolumeNode() = default;

void vtkKivoDiffusionTensorVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

const char* vtkKivoDiffusionTensorVolumeNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoDiffusionTensorVolumeDisplayNode";
}

// Has to agree with ApplyTransform, which refuses non-linear transforms.
bool vtkKivoDiffusionTensorVolumeNode::CanApplyNonLinearTransforms() const
{
  return false;
}

void vtkKivoDiffusionTensorVolumeNode::ApplyTransform(vtkAbstractTransform* transform)
{
  vtkNew<vtkMatrix4x4> matrix;
  if (vtkKivoTransformNode::GetMatrixOfLinearTransform(transform, matrix))
  {
    this->ApplyTransformMatrix(matrix);
    return;
  }
  vtkErrorMacro("ApplyTransform: tensors cannot follow a non-linear transform");
}

void vtkKivoDiffusionTensorVolumeNode::ApplyTransformMatrix(vtkMatrix4x4* transformMatrix)
{
  if (!transformMatrix)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->Superclass::ApplyTransformMatrix(transformMatrix);
  vtkImageData* image = this->GetImageData();
  vtkDataArray* tensors = image ? image->GetPointData()->GetTensors() : nullptr;
  if (tensors && tensors->GetNumberOfComponents() == 9)
  {
    // Tensors turn with the rotation part of the transform: T' = R T R^T.
    double rotation[3][3];
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        rotation[row][column] = transformMatrix->GetElement(row, column);
      }
    }
    double orthonormal[3][3];
    // Removes scale and shear, so that the tensors' eigenvalues survive: a matrix that doubles
    // lengths must not change diffusivities.
    vtkMath::Orthogonalize3x3(rotation, orthonormal);
    double rotationT[3][3];
    vtkMath::Transpose3x3(orthonormal, rotationT);
    for (vtkIdType i = 0; i < tensors->GetNumberOfTuples(); ++i)
    {
      double values[9];
      tensors->GetTuple(i, values);
      double tensor[3][3] = { { values[0], values[1], values[2] },
                              { values[3], values[4], values[5] },
                              { values[6], values[7], values[8] } };
      double rotated[3][3];
      double turned[3][3];
      vtkMath::Multiply3x3(orthonormal, tensor, rotated);
      // A 90 degree turn about z makes diag(3, 1, 1) into diag(1, 3, 1).
      vtkMath::Multiply3x3(rotated, rotationT, turned);
      // Overwrites the existing array: whatever shares it sees the turned tensors, and a second
      // call turns them further.
      tensors->SetTuple(i, &turned[0][0]);
    }
    // SetTuple does not update the modification time; without these two calls, filters downstream
    // could keep results from the old tensors.
    tensors->Modified();
    image->Modified();
  }
  this->EndModify(wasModifying);
}
